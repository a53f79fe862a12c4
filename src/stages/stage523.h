// Shared pieces of the last rooms of area 6 (stages 523 to 526).
#pragma once

// Event flag 6 of area 6: the boss of stage 520 has been beaten.
bool Stage520BossBeaten();
// The extended last fight: INSANE with the stage-520 boss beaten.
bool Stage523ExtendedFight();
