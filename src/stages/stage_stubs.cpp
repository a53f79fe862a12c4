// Do-nothing bodies of the stage kind routines (stage module, not built yet).
#include "stages/stage_kinds.h"

// --- stage enemy kinds (stage module) ---
void UpdateStage503EnemyKind30(Enemy*) {}
void UpdateStage506EnemyKind31(Enemy*) {}
void UpdateStage506EnemyKind32(Enemy*) {}
void UpdateStage508EnemyKind30(Enemy*) {}
void UpdateStage508EnemyKind31(Enemy*) {}
void UpdateStage508EnemyKind32(Enemy*) {}
void UpdateStage508EnemyKind33(Enemy*) {}
void UpdateStage508EnemyKind34(Enemy*) {}
void UpdateStage528EnemyKind30(Enemy*) {}

// --- stage part kinds (stage module) ---
void UpdateStage508PartKind30(EnemyPart*) {}
void UpdateStage508PartKind31(EnemyPart*) {}
void UpdateStage508PartKind32(EnemyPart*) {}
void UpdateStage508PartKind33(EnemyPart*) {}
void UpdateStage508PartKind34(EnemyPart*) {}
void UpdateStage528PartKind30(EnemyPart*) {}
