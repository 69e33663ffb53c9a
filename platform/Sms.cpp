/*
 * Turns text messages into files in an outbox folder. Handles are plain numbers kept in a set: a
 * caller opens one, sends through it as often as needed and closes it. One mutex guards that set,
 * the counters and the injected failures, while argument checks, text conversion and file writing
 * run outside it. Each send takes its own message number under the lock and names its file by it,
 * so parallel sends do not share a file.
 */
#include "platform/Sms.h"

#include "platform/Backend.h"  // utf8Of
#include "platform/DeviceFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr char kOutbox[] = "\\sms\\outbox";

std::mutex g_lock;
std::set<uintptr_t> g_open;
// Starts at 1 so that no open handle equals null.
uintptr_t g_nextHandle = 1;
SMS_MESSAGE_ID g_nextMessage = 1;
int g_openFailures = 0;
HRESULT g_openError = S_OK;
int g_sendFailures = 0;
HRESULT g_sendError = S_OK;

// Uses up one injected failure: a count of 2 fails two calls and lets the third through. The
// caller must hold g_lock.
bool takeFailure(int* count, HRESULT error, HRESULT* out) {
  if (*count <= 0) return false;
  --*count;
  *out = error;
  return true;
}

bool isOpen(SMS_HANDLE handle) { return g_open.count(reinterpret_cast<uintptr_t>(handle)) != 0; }

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too, or the loop could spin without progress.
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Writes the message under a temporary name, then renames it into place.
bool writeMessage(SMS_MESSAGE_ID id, const std::string& contents) {
  if (!platform::deviceMakeFolders(kOutbox)) return false;
  const std::string name = std::string(kOutbox) + "\\message-" + std::to_string(id);
  const std::string temporary = name + ".tmp";
  const std::string final = name + ".txt";
  const int fd = platform::deviceOpen(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  // fsync comes before the rename, so the contents are flushed before the final name exists.
  bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
  // close stands first in the test so that the descriptor is released even after a failed write.
  written = ::close(fd) == 0 && written;
  if (!written || !platform::deviceRename(temporary, final)) {
    platform::deviceRemove(temporary);
    return false;
  }
  return true;
}

}  // namespace

HRESULT SmsOpen(const WCHAR* provider, DWORD mode, SMS_HANDLE* handle, HANDLE* event) {
  if (event != nullptr) *event = nullptr;
  if (handle == nullptr || mode != SMS_MODE_SEND) return E_INVALIDARG;
  *handle = nullptr;
  if (provider == nullptr || std::u16string_view(provider) != kSmsTextProvider) return SMS_E_INVALIDPROTOCOL;
  std::lock_guard<std::mutex> lock(g_lock);
  HRESULT injected = S_OK;
  // Tested after the arguments, so a call with bad arguments does not use up an injected failure.
  if (takeFailure(&g_openFailures, g_openError, &injected)) return injected;
  const uintptr_t value = g_nextHandle++;
  g_open.insert(value);
  *handle = reinterpret_cast<SMS_HANDLE>(value);
  return S_OK;
}

HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS*, const SMS_ADDRESS* destination, const void*,
                       const BYTE* data, DWORD dataSize, const BYTE* providerData, DWORD providerDataSize,
                       SMS_DATA_ENCODING, DWORD, SMS_MESSAGE_ID* id) {
  if (id != nullptr) *id = 0;
  if (destination == nullptr || (data == nullptr && dataSize > 0)) return E_INVALIDARG;
  if (dataSize % 2 != 0) return SMS_E_INVALIDDATA;
  const WCHAR* address = destination->ptsAddress;
  size_t addressLength = 0;
  while (addressLength < SMS_MAX_ADDRESS_LENGTH && address[addressLength] != 0) ++addressLength;
  // The search stops at 256 units, so reaching that length means no terminator was found; the
  // longest accepted address has 255.
  if (addressLength == 0 || addressLength == SMS_MAX_ADDRESS_LENGTH) return E_INVALIDARG;
  int messageClass = PS_MESSAGE_CLASS1;
  if (providerData != nullptr) {
    if (providerDataSize != sizeof(TEXT_PROVIDER_SPECIFIC_DATA)) return E_INVALIDARG;
    TEXT_PROVIDER_SPECIFIC_DATA text{};
    std::memcpy(&text, providerData, sizeof text);
    messageClass = static_cast<int>(text.psMessageClass);
  }
  std::u16string payload(dataSize / 2, u'\0');
  if (dataSize > 0) std::memcpy(payload.data(), data, dataSize);

  SMS_MESSAGE_ID message = 0;
  {
    // Released before the file is written: a slow disk holds up no other call, and closing the
    // handle meanwhile does not stop this message.
    std::lock_guard<std::mutex> lock(g_lock);
    if (!isOpen(handle)) return E_INVALIDARG;
    HRESULT injected = S_OK;
    if (takeFailure(&g_sendFailures, g_sendError, &injected)) return injected;
    message = g_nextMessage++;
  }
  std::string contents = "To: " + platform::detail::utf8Of(std::u16string_view(address, addressLength)) +
                         "\nClass: " + std::to_string(messageClass) + "\n\n" + platform::detail::utf8Of(payload);
  if (!writeMessage(message, contents)) return E_FAIL;
  if (id != nullptr) *id = message;
  return S_OK;
}

HRESULT SmsClose(SMS_HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  // erase answers how many entries went, so closing a handle twice gives E_INVALIDARG the second
  // time.
  return g_open.erase(reinterpret_cast<uintptr_t>(handle)) != 0 ? S_OK : E_INVALIDARG;
}

namespace platform {
void failSmsOpen(int count, HRESULT error) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_openFailures = count;
  g_openError = error;
}
void failSmsSend(int count, HRESULT error) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_sendFailures = count;
  g_sendError = error;
}
int openSmsHandles() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<int>(g_open.size());
}
}  // namespace platform
