/*
 * Routes whole-file reads, atomic writes and stale temporary file cleanup to FileBackend(), and
 * builds JSON loading and saving, timestamps and file titles on top of them. ReadJsonText turns a
 * FileRead into plain text, empty on any failure. LoadJsonFile parses that text. SaveJsonFile
 * formats a value with StyledJsonText before the atomic write. The only shared state is the writer
 * configuration that StyledBuilder builds once.
 */
#include "common/FileUtils.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "common/DebugLog.h"

namespace korvalen {
namespace {

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const Json::StreamWriterBuilder& StyledBuilder() {
  // Built on the first call and shared by every later one; the language runs this initializer once
  // even when first calls race.
  static const Json::StreamWriterBuilder builder = [] {
    Json::StreamWriterBuilder b;
    b["emitUTF8"] = true;
    return b;
  }();
  return builder;
}

}  // namespace

FileRead ReadFileBytes(const std::string& path, size_t maxBytes) {
  return FileBackend().Read(path, maxBytes);
}

std::string ReadJsonText(const std::string& path) {
  FileRead file = ReadFileBytes(path);
  DebugLog("readjsonFile 错误吗：：%d\n", file.error);
  // Every state but Ok ends in the same empty string, so callers cannot tell a missing file from
  // an unreadable one; only the log differs.
  switch (file.state) {
    case FileReadState::Ok:
      return std::move(file.bytes);
    case FileReadState::NotRegular:
      DebugLog("%s is not a regular file and is not read\n", path.c_str());
      break;
    case FileReadState::TooLarge:
      DebugLog("%s is larger than %zu bytes (%llu) and is not read\n", path.c_str(),
               kMaxJsonFileBytes, static_cast<unsigned long long>(file.size));
      break;
    case FileReadState::Missing:
    case FileReadState::Failed:
      break;
  }
  return {};
}

Json::Value LoadJsonFile(const std::string& path) {
  const std::string text = ReadJsonText(path);
  Json::Value root;
  Json::Reader reader;
  try {
    // Empty text fails to parse, so a missing or unreadable file also ends as a null value.
    if (!reader.parse(text, root)) {
      DebugLog("LoadJsonFile %s: %s\n", path.c_str(), reader.getFormattedErrorMessages().c_str());
      return Json::Value();
    }
  } catch (const std::exception& error) {
    // jsoncpp throws on documents nested too deeply; such a file is as unusable as a broken one.
    DebugLog("LoadJsonFile %s: %s\n", path.c_str(), error.what());
    return Json::Value();
  }
  return root;
}

int WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return FileBackend().WriteAtomically(path, bytes);
}

std::string StyledJsonText(const Json::Value& value) {
  std::string text = Json::writeString(StyledBuilder(), value);
  text += '\n';
  return text;
}

int SaveJsonFile(const std::string& path, const Json::Value& value) {
  std::string text = StyledJsonText(value);
  text += '\n';
  int result = WriteFileAtomically(path, text);
  if (result != 0) DebugLog("SaveJsonFile %s failed: %d\n", path.c_str(), result);
  return result;
}

int RemoveStaleTempFiles(const std::string& folder) {
  return FileBackend().RemoveStaleTempFiles(folder);
}

std::string MakeTimestamp() {
  return MakeTimestamp(std::chrono::system_clock::now());
}

std::string MakeTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch());
  // floor, not a truncating cast, keeps the milliseconds in 0..999 before the epoch: -1500 ms
  // gives -2 s and 500 ms, where truncation would give -1 s and -500.
  auto seconds = floor<std::chrono::seconds>(sinceEpoch);
  int millis = static_cast<int>((sinceEpoch - seconds).count());
  std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  return text;
}

std::string FileTitleOf(const std::string& path) {
  std::string name = NameOf(path);
  // Without this, rfind would find the second dot of ".." at index 1 and cut it to ".".
  if (name == "." || name == "..") return name;
  size_t dot = name.rfind('.');
  // dot > 0 keeps a leading dot: ".hidden" has its only dot at 0 and stays whole, while "c.tar.gz"
  // is cut at index 5 to "c.tar".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace korvalen
