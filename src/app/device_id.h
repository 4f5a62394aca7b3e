#pragma once
// The install's own device id: 32 hex characters made once from a non-deterministic source and
// kept in the data folder, so the analytics of one install can be told apart from another's.
// It is personal data: nothing here logs its value.
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

inline constexpr const char* kDeviceIdFileName = "device-id";
inline constexpr size_t kDeviceIdLength = 32;

// Exactly 32 hex digits (either case).
bool isDeviceId(std::string_view text);

// 32 lower-case hex digits from std::random_device. Throws what std::random_device throws when
// the machine has no source of entropy.
std::string makeDeviceId();

// The id in `dataFolder`/device-id (trailing white space, as an editor leaves it, is not part of
// it). When the file is missing a new id is made and stored atomically; when it holds anything
// else a new id replaces it, and the log says so. When the new id cannot be stored it is used for
// this run only (the write's failure is logged).
std::string loadOrMakeDeviceId(const std::filesystem::path& dataFolder);

}  // namespace app
