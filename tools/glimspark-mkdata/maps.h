#pragma once
#include <string>

// Writes every map file of the sample data set under dir/data_noenc/map/.
// Returns false on a write failure.
bool WriteMapData(const std::string& dir);
