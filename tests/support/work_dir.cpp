/*
 * Moves the whole process into a new directory for as long as a TempWorkDir lives, so the relative
 * names given to the byte helpers land there; the remaining functions build and read record bytes
 * in memory.
 */
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bz {

TempWorkDir::TempWorkDir() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "bz-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name only after this
  // call.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
  std::filesystem::current_path(previous_);
  // With an error_code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<unsigned char> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutInt16(std::vector<unsigned char>& bytes, std::size_t offset, int value) {
  // Grows but never shrinks; bytes skipped before offset become zero.
  if (bytes.size() < offset + 2) bytes.resize(offset + 2);
  bytes[offset] = static_cast<unsigned char>(value & 0xFF);
  bytes[offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

int GetInt16(const std::vector<unsigned char>& bytes, std::size_t offset) {
  // The cast restores the sign: FE FF gives 0xFFFE, then -2.
  return static_cast<std::int16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

void PutFloat(std::vector<unsigned char>& bytes, std::size_t offset, float value) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4);
  std::memcpy(bytes.data() + offset, &value, 4);
}

// The caller must ensure four bytes exist from offset; memcpy allows any alignment.
float GetFloat(const std::vector<unsigned char>& bytes, std::size_t offset) {
  float value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

std::vector<unsigned char> Padded(const std::string& text, std::size_t width) {
  std::vector<unsigned char> out(text.begin(), text.end());
  // Width counts bytes: "Çorum" in UTF-8 takes six, so width 8 adds two blanks.
  out.resize(width, ' ');
  return out;
}

}  // namespace bz
