// Texts and option defaults of the sample data set.
#pragma once

#include <string>

// UTF-8 to code page 932 (Shift-JIS); characters it cannot map become '?'.
std::string ToShiftJis(const std::string& utf8);
