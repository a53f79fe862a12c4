#include "enemies/standard_parts.h"

#include "world/records.h"

void UpdateStandardPartKind0(EnemyPart*) {}
void UpdateStandardPartKind3(EnemyPart*) {}
void UpdateStandardPartKind6(EnemyPart*) {}
void UpdateStandardPartKind7(EnemyPart*) {}
void UpdateStandardPartKind9(EnemyPart*) {}
