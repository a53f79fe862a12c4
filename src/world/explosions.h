// The six explosion recipes: rings of burst sprites, a centre sprite,
// optional debris sparks and debris bullets, and one sound.
#pragma once

// Beware: the argument orders differ between the recipes.
void SpawnExplosionHuge(short layer, unsigned char sparks, unsigned char debris, double x,
                        double y);
void SpawnExplosionLarge(unsigned char sparks, unsigned char debris, double x, double y,
                         short layer);
void SpawnExplosionMedium(unsigned char sparks, unsigned char debris, double x, double y);
void SpawnExplosionSmall(unsigned char sparks, unsigned char debris, double x, double y);
// The slot of the centre sprite, or -1 when its layer was full.
int SpawnExplosionTiny(double x, double y, short layer);
void SpawnWallBlast(unsigned char sparks, unsigned char debris, double x, double y);

// Debris bullets thrown by the recipes (the enemy bullet kinds).
constexpr int EXPLOSION_DEBRIS_BULLET = 15;
constexpr int EXPLOSION_WALL_DEBRIS_BULLET = 14;
