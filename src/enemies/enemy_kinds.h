// The enemy and part kind routines that the two kind dispatchers call.
// Each group belongs to the module named above it.
#pragma once

struct Enemy;
struct EnemyPart;

// --- standard walker kinds (standard walkers module) ---
void UpdateStandardEnemyKind0(Enemy* enemy);
void UpdateStandardEnemyKind1(Enemy* enemy);
void UpdateStandardEnemyKind2(Enemy* enemy);
void UpdateStandardEnemyKind3(Enemy* enemy);
void UpdateStandardEnemyKind5(Enemy* enemy);
void UpdateStandardEnemyKind8(Enemy* enemy);

// --- standard flier kinds (standard fliers module) ---
void UpdateStandardEnemyKind4(Enemy* enemy);
void UpdateStandardEnemyKind7(Enemy* enemy);

// --- standard emplacement kinds (standard emplacements module) ---
void UpdateStandardEnemyKind6(Enemy* enemy);
void UpdateStandardEnemyKind9(Enemy* enemy);

// --- standard heavy walker kinds and their parts (standard heavy module) ---
void UpdateStandardEnemyKind10(Enemy* enemy);
void UpdateStandardEnemyKind11(Enemy* enemy);
void UpdateStandardPartKind10(EnemyPart* part);
void UpdateStandardPartKind11(EnemyPart* part);

// --- standard part kinds (standard parts module) ---
void UpdateStandardPartKind0(EnemyPart* part);
void UpdateStandardPartKind3(EnemyPart* part);
void UpdateStandardPartKind6(EnemyPart* part);
void UpdateStandardPartKind7(EnemyPart* part);
void UpdateStandardPartKind9(EnemyPart* part);

// --- map device, blocks, platforms and signs (devices module) ---
void UpdateBreakableBlock(Enemy* enemy);
void UpdateMapDevice(Enemy* enemy);
void UpdateMessageSign(Enemy* enemy);
void UpdateMovingPlatform(Enemy* enemy);

// --- enemy generator and boss-room gate (generator and gate module) ---
void UpdateBossRoomGate(Enemy* enemy, int area_flag);
void UpdateStage6EnemyKind31(Enemy* enemy);

// --- area 1 enemy kinds (area 1 module) ---
void UpdateArea1EnemyKind16(Enemy* enemy);
void UpdateArea1EnemyKind17(Enemy* enemy);
void UpdateArea1EnemyKind18(Enemy* enemy);
void UpdateArea1EnemyKind19(Enemy* enemy);
void UpdateArea1EnemyKind20(Enemy* enemy);
void UpdateArea1EnemyKind21(Enemy* enemy);
void UpdateArea1EnemyKind22(Enemy* enemy);
void UpdateArea1EnemyKind23(Enemy* enemy);
void UpdateArea1EnemyKind24(Enemy* enemy);
void UpdateArea1EnemyKind25(Enemy* enemy);
void UpdateArea1EnemyKind29(Enemy* enemy);

// --- area 2 enemy kinds (area 2 module) ---
void UpdateArea2EnemyKind16(Enemy* enemy);
void UpdateArea2EnemyKind17(Enemy* enemy);
void UpdateArea2EnemyKind19(Enemy* enemy);
void UpdateArea2EnemyKind20(Enemy* enemy);
void UpdateArea2EnemyKind21(Enemy* enemy);
void UpdateArea2EnemyKind22(Enemy* enemy);

// --- per-area part kinds of areas 1 and 2 (area parts module) ---
void UpdateArea1PartKind16(EnemyPart* part);
void UpdateArea1PartKind18(EnemyPart* part);
void UpdateArea1PartKind19(EnemyPart* part);
void UpdateArea1PartKind20(EnemyPart* part);
void UpdateArea1PartKind22(EnemyPart* part);
void UpdateArea1PartKind23(EnemyPart* part);
void UpdateArea1PartKind25(EnemyPart* part);
void UpdateArea2PartKind16(EnemyPart* part);
void UpdateArea2PartKind19(EnemyPart* part);
void UpdateArea2PartKind20(EnemyPart* part);

// --- area 3 enemy kinds (area 3 module) ---
void UpdateArea3EnemyKind16(Enemy* enemy);
void UpdateArea3EnemyKind17(Enemy* enemy);
void UpdateArea3EnemyKind20(Enemy* enemy);
void UpdateArea3EnemyKind21(Enemy* enemy);

// --- area 4 enemy kinds (area 4 module) ---
void UpdateArea4EnemyKind16(Enemy* enemy);
void UpdateArea4EnemyKind17(Enemy* enemy);
void UpdateArea4EnemyKind21(Enemy* enemy);
void UpdateArea4EnemyKind22(Enemy* enemy);
void UpdateArea4EnemyKind24(Enemy* enemy);
void UpdateArea4EnemyKind25(Enemy* enemy);
void UpdateArea4EnemyKind27(Enemy* enemy);
void UpdateArea4EnemyKind28(Enemy* enemy);

// --- area 5 enemy kinds (area 5 module) ---
void UpdateArea5EnemyKind16(Enemy* enemy);
void UpdateArea5EnemyKind20(Enemy* enemy);
void UpdateArea5EnemyKind22(Enemy* enemy);
void UpdateArea5EnemyKind24(Enemy* enemy);
void UpdateArea5EnemyKind25(Enemy* enemy);
void UpdateArea5EnemyKind26(Enemy* enemy);
void UpdateArea5EnemyKind27(Enemy* enemy);
void UpdateArea5EnemyKind28(Enemy* enemy);

// --- area 6 enemy kinds (area 6 module) ---
void UpdateArea6EnemyKind17(Enemy* enemy);
void UpdateArea6EnemyKind20(Enemy* enemy);
void UpdateArea6EnemyKind22(Enemy* enemy);
void UpdateArea6EnemyKind24(Enemy* enemy);
void UpdateArea6EnemyKind25(Enemy* enemy);
void UpdateArea6EnemyKind26(Enemy* enemy);
void UpdateArea6EnemyKind27(Enemy* enemy);
void UpdateArea6EnemyKind28(Enemy* enemy);

// --- per-area part kinds of areas 3 to 6 (area parts module) ---
void UpdateArea3PartKind17(EnemyPart* part);
void UpdateArea4PartKind17(EnemyPart* part);
void UpdateArea4PartKind21(EnemyPart* part);
void UpdateArea4PartKind24(EnemyPart* part);
void UpdateArea4PartKind28(EnemyPart* part);
void UpdateArea5PartKind16(EnemyPart* part);
void UpdateArea5PartKind20(EnemyPart* part);
void UpdateArea5PartKind24(EnemyPart* part);
void UpdateArea6PartKind16(EnemyPart* part);
void UpdateArea6PartKind17(EnemyPart* part);
void UpdateArea6PartKind27(EnemyPart* part);
void UpdateArea6PartKind28(EnemyPart* part);
