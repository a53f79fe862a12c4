// The enemy generator (a hatch that lets out one enemy at a time) and the
// boss-room gate. UpdateStage6EnemyKind31 and UpdateBossRoomGate are entries
// of the enemy kind dispatch table and are declared with the other kinds.
#pragma once

#include <cstdint>

struct Enemy;

// The respawn timer of the map cell an enemy was placed from (0 when it was
// not placed from a cell of the map). While an enemy released "from" that
// cell lives, the timer stays set.
int CellRespawnTimer(const Enemy& enemy);

// One frame of a generator. part_kind: the kind of its three parts; style 0,
// 1 or 2 selects the size; open_frame: the creature picture shown while open;
// the released enemy has spawn code code_offset + 128 (upper band).
void UpdateEnemyGenerator(int part_kind, Enemy* generator, int16_t style, int16_t open_frame,
                          int16_t code_offset);
