#include "enemies/generator_gate.h"

#include "world/records.h"

void UpdateEnemyGenerator(int, Enemy*, int16_t, int16_t, int16_t) {}
