/*
 * Formats a time point as a local date and stores it as the last update check in a small JSON
 * file, and reads it back.
 */
#include "net/UpdateLastCheck.h"

#include <json/json.h>

#include <cstdio>
#include <ctime>

#include "common/FileUtils.h"

namespace korvalen {

std::string UpdateCheckDate(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills a tm owned by the caller, so calls on different threads do not share a
  // buffer.
  localtime_r(&t, &local);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted, and no zero padding is added.
  std::snprintf(text, sizeof text, "%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

std::string ReadLastCheckDate(const std::string& path) {
  Json::Value root = LoadJsonFile(path);
  if (!root.isObject()) return {};
  const Json::Value& last = root["updatelasttime"];
  if (!last.isObject() || !last["value"].isString()) return {};
  return last["value"].asString();
}

bool WriteLastCheckDate(const std::string& path, const std::string& date) {
  Json::Value root(Json::objectValue);
  // The whole file is rebuilt with only this key, so anything else it held is dropped.
  root["updatelasttime"]["value"] = date;
  return SaveJsonFile(path, root) == 0;
}

}  // namespace korvalen
