// Writing the sample data set: folders are created as needed; option files
// are never overwritten.
#pragma once

#include <string>
#include <vector>

// Writes bytes to root/rel, creating folders. Returns false on failure.
bool WriteDataFile(const std::string& root, const std::string& rel, const void* data, size_t size);
bool WriteDataFile(const std::string& root, const std::string& rel, const std::vector<unsigned char>& bytes);
bool WriteDataText(const std::string& root, const std::string& rel, const std::string& text);
// Creates root/rel as a folder.
bool MakeDataFolder(const std::string& root, const std::string& rel);


// The parts of the sample data set (pictures, sounds, texts, the option
// defaults and the folders the game writes into). Each returns false on a
// write failure.
bool WriteSamplePictures(const std::string& root);
bool WriteSampleSounds(const std::string& root);
bool WriteSampleTexts(const std::string& root);
bool WriteSampleOptions(const std::string& root);
