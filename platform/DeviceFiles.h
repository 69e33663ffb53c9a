// The device's file system: device paths ("\Program Files\Corvanet\Skarnfell\data.bar",
// "\temp\sound1.ogg") live in a folder of the host, the device root.
//
// Guarantees:
// - Backslashes (and slashes) separate components; every component is lower-cased (the device's file
//   system ignores case; only ASCII letters and Latin-1 letters are folded).
// - Empty components are skipped; ".", ".." and any NUL or other control character (C0, DEL, C1) are
//   refused, so no path leaves the root. A path must be absolute (start with a separator). A lone
//   surrogate is refused; a surrogate pair names its one character.
// - Every component below the root is opened without following symbolic links (a link anywhere in the
//   path is refused). Only regular files open as files: a FIFO or a device in a file's place is
//   refused at once, never waited on.
// - "\temp" is a private folder (mode 0700), created on first use; an existing one is made ours alone,
//   or refused (with a message) when it is not a folder or belongs to another user.
// The root is SKARNFELL_ROOT, else $XDG_DATA_HOME/skarnfell/device, else ~/.local/share/skarnfell/device.
// It must exist (it holds the game's data) and may itself be reached through links: it is resolved
// once, at the first file access. A missing root is reported on standard error, with how to make it.
#pragma once

#include "platform/Win32Types.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr int CSIDL_PROGRAM_FILES = 38;

// The special folders the host asks for: CSIDL_PROGRAM_FILES answers "\Program Files".
BOOL SHGetSpecialFolderPath(HWND owner, WCHAR* path, int csidl, BOOL create);
// "\Program Files\Corvanet\Skarnfell\Skarnfell.exe" for the running program.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* fileName, DWORD size);

namespace platform {

// The root with its links resolved (the configured path as it stands while it cannot be resolved).
std::string deviceRoot();
// Tests point the device at a folder of their own (an empty string restores the default).
void setDeviceRoot(const std::string& hostFolder);
// Says on standard error that a file the game needs is missing, where it was looked for and how the
// data is made.
void reportMissingDeviceFile(std::string_view devicePath);
// Says on standard error, once per run for each text: "skarnfell: <host path>: <text>".
void reportDeviceFile(std::string_view devicePath, std::string_view text);
// What keeps a device file from being read: nothing, its absence, what stands in its place (a link,
// a folder, a FIFO, ...), or a failure to open a plain file (permissions, ...).
enum class DeviceFileTrouble { None, Missing, NotAFile, Unreadable };
// The trouble in words ("it is a symbolic link", "it is a folder", "it is a FIFO", "it is not a plain
// file", "it is not there", or the system's reason); empty when it opens for reading as a plain file.
std::string deviceFileProblem(std::string_view devicePath, DeviceFileTrouble* trouble = nullptr);

// The host path of a device path (UTF-16 or 8-bit), or false when the path is refused.
bool mapDevicePath(std::u16string_view devicePath, std::string* hostPath);
bool mapDevicePath(std::string_view devicePath, std::string* hostPath);

// open(2) on a device path: flags as for open, never following links, regular files only; -1 (errno
// set) when refused.
int deviceOpen(std::string_view devicePath, int flags, int mode = 0600);
// fopen on a device path with the C modes "rb", "wb", "w", "wb+", "rb+", "ab"; null when refused.
FILE* deviceFopen(std::string_view devicePath, const char* mode);
bool deviceRemove(std::string_view devicePath);
// rename within the device; both paths must map. Flushes the target's folder afterwards.
bool deviceRename(std::string_view from, std::string_view to);
// rename within the device that never replaces: false (errno EEXIST) when `to` exists. Flushes the
// target's folder afterwards.
bool deviceRenameNew(std::string_view from, std::string_view to);
// Creates the folder (and its parents) of a device path; true when it exists afterwards.
bool deviceMakeFolders(std::string_view deviceFolder);
// The names in a device folder in the device's 8-bit form (names the device cannot spell are left
// out); false when the folder cannot be opened.
bool deviceListFolder(std::string_view deviceFolder, std::vector<std::string>* names);
// fsync of the folder that holds a device path.
bool deviceSyncFolderOf(std::string_view devicePath);

}  // namespace platform
