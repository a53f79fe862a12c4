// Set-up shared by the tests of save files and the save and load screens.
#pragma once

struct LocalDateTime;

// A run ready to be saved: the date of saving from date, files written the
// real way (temporary file, then rename), no room on the area map (map
// percent 0), a new game whose checkpoint copy is the same, NORMAL in stage
// 203 of area 3, and no current slot.
void StartSaveRun(int (*date)(LocalDateTime* out));
// The real clock and writer back, and no current slot.
void EndSaveRun();
