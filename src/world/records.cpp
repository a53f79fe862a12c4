// Reset values of the pooled records.
#include "world/records.h"

#include <cstring>

// Puts each pooled record into its reset state: the whole record is zeroed, then the fields whose
// start value is not zero are written over, such as -1 in every hit radius and 255 for alpha or
// brightness.
void ResetEnemy(Enemy* e) {
  const int16_t slot = e->slot;  // the slot number survives every reset
  std::memset(e, 0, sizeof(*e));
  e->slot = slot;
  for (int i = 0; i < ENEMY_CIRCLES; ++i) e->hit_radius[i] = -1;
  e->cell_x = -1;
  e->cell_y = -1;
  e->target_facing = -1;
  e->brightness = 255;
  e->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  e->awake = 1;
  e->can_sleep = 1;
  e->touchable = 1;
  e->alpha = 255;
  e->scale_pct = 100.0;
  // Both part lists start with -1 in every entry, while the memset leaves both part counts at 0.
  for (int i = 0; i < ENEMY_MAX_BACK_PARTS; ++i) e->back_parts[i] = -1;
  for (int i = 0; i < ENEMY_MAX_FRONT_PARTS; ++i) e->front_parts[i] = -1;
  e->late_slot = -1;
}

void ResetEnemyPart(EnemyPart* p) {
  std::memset(p, 0, sizeof(*p));
  // The pointers are set after the memset because the language does not promise that all-zero
  // bytes form a null pointer.
  p->owner = nullptr;
  p->parent = nullptr;
  for (int i = 0; i < PART_CIRCLES; ++i) p->hit_radius[i] = -1;
  p->alpha = 255;
  p->scale_pct = 100.0;
  p->brightness = 255;
  p->brightness_override = -1;
  p->separate_target = 1;
}

void ResetEnemyBullet(EnemyBullet* b) {
  std::memset(b, 0, sizeof(*b));
  b->owner_part = nullptr;
  b->parent = nullptr;
  for (int i = 0; i < BULLET_CIRCLES; ++i) b->hit_radius[i] = -1;
  b->alpha = 255;
  b->damage = 60;
  b->scale_pct = 100.0;
  b->terrain_mode = 1;
  b->harmful = 1;
  b->end_x = NO_END_POINT;
  b->end_y = NO_END_POINT;
  b->beam_picture = -1;
  b->beam_half_width = -1;
}

void ResetMissile(Missile* m) {
  std::memset(m, 0, sizeof(*m));
  for (int i = 0; i < MISSILE_CIRCLES; ++i) m->hit_radius[i] = -1;
  m->brightness = 255;
  m->hits_terrain = 1;
  m->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  m->contact_damage = 100;
}
