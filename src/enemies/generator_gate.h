// The enemy generator (a hatch that lets out one enemy at a time) and the
// boss-room gate. UpdateStage6EnemyKind31 and UpdateBossRoomGate are entries
// of the enemy kind dispatch table and are declared with the other kinds.
#pragma once

#include <cstdint>

struct Enemy;

// One frame of a generator. part_kind: the kind of its three parts; style 0,
// 1 or 2 selects the size; open_frame: the creature picture shown while open;
// the released enemy has spawn code code_offset + 128 (upper band).
void UpdateEnemyGenerator(int part_kind, Enemy* generator, int16_t style, int16_t open_frame,
                          int16_t code_offset);
