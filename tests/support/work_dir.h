#pragma once
// A fresh temporary working directory for one test; the previous one is
// restored and the temporary one removed afterwards.

#include <cstddef>
#include <string>
#include <vector>

namespace bz {

class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Whole-file helpers for checking what lands on disk.
std::vector<unsigned char> ReadBytes(const std::string& name);
void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes);
// Little-endian helpers for building and checking records.
void PutInt16(std::vector<unsigned char>& bytes, std::size_t offset, int value);
int GetInt16(const std::vector<unsigned char>& bytes, std::size_t offset);
void PutFloat(std::vector<unsigned char>& bytes, std::size_t offset, float value);
float GetFloat(const std::vector<unsigned char>& bytes, std::size_t offset);
// A text blank-padded (or cut) to width bytes; the text is taken as bytes.
std::vector<unsigned char> Padded(const std::string& bytes, std::size_t width);

}  // namespace bz
