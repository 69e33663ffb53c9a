// The SMS calls over an outbox folder: each message sent is one file in the device folder
// "\sms\outbox", written under a temporary name and renamed into place, so a reader of the outbox sees
// whole messages only. The file holds
//     To: <destination>
//     Class: <message class>
//     <blank line>
//     <the text, UTF-8>
// (lines end with "\n"; the text ends the file as sent). Only the text provider and send mode are
// offered. Failures of SmsOpen and SmsSendMessage can be injected for tests. Safe from any thread.
#pragma once
#include "platform/MediaGraph.h"  // HRESULT codes
#include "platform/Win32Types.h"

#include <cstdint>

typedef struct SMS_HANDLE__* SMS_HANDLE;
typedef uint64_t SMS_MESSAGE_ID;

constexpr DWORD SMS_MODE_RECEIVE = 1;
constexpr DWORD SMS_MODE_SEND = 2;
constexpr DWORD SMS_OPTION_DELIVERY_NONE = 0;
constexpr int SMS_MAX_ADDRESS_LENGTH = 256;

constexpr HRESULT SMS_E_INVALIDPROTOCOL = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT SMS_E_DESTINATIONOUTOFSVC = static_cast<HRESULT>(0x82000103u);
constexpr HRESULT SMS_E_INVALIDDATA = static_cast<HRESULT>(0x82000003u);

enum SMS_ADDRESS_TYPE { SMSAT_UNKNOWN = 0, SMSAT_INTERNATIONAL, SMSAT_NATIONAL };
enum SMS_DATA_ENCODING { SMSDE_OPTIMAL = 0, SMSDE_GSM, SMSDE_UCS2 };
enum PROVIDER_SPECIFIC_MESSAGE_CLASS { PS_MESSAGE_CLASS0 = 0, PS_MESSAGE_CLASS1, PS_MESSAGE_CLASS2, PS_MESSAGE_CLASS3 };
enum PROVIDER_SPECIFIC_REPLACE_OPTION { PSRO_NONE = 0 };

struct SMS_ADDRESS {
  SMS_ADDRESS_TYPE smsatAddressType;
  WCHAR ptsAddress[SMS_MAX_ADDRESS_LENGTH];  // zero-terminated
};

struct TEXT_PROVIDER_SPECIFIC_DATA {
  DWORD dwMessageOptions;
  PROVIDER_SPECIFIC_MESSAGE_CLASS psMessageClass;
  PROVIDER_SPECIFIC_REPLACE_OPTION psReplaceOption;
};

// The provider name of text messages.
inline constexpr char16_t kSmsTextProvider[] = u"Microsoft Text SMS Protocol";

// Opens the provider for sending. Another provider: SMS_E_INVALIDPROTOCOL; another mode or a null
// handle: E_INVALIDARG. event may be null (no receive events are made).
HRESULT SmsOpen(const WCHAR* provider, DWORD mode, SMS_HANDLE* handle, HANDLE* event);
// Writes one outbox file. data is UTF-16 text of dataSize bytes (an odd size: SMS_E_INVALIDDATA);
// the destination must be terminated within its array and non-empty (else E_INVALIDARG); the
// provider data, when given, must be a whole TEXT_PROVIDER_SPECIFIC_DATA. A file that cannot be
// written: E_FAIL and nothing left in the outbox.
HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre, const SMS_ADDRESS* destination,
                       const void* validity, const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options, SMS_MESSAGE_ID* id);
HRESULT SmsClose(SMS_HANDLE handle);

namespace platform {
// The next `count` calls of SmsOpen (or SmsSendMessage) fail with `error` (count 0 ends it).
void failSmsOpen(int count, HRESULT error = SMS_E_DESTINATIONOUTOFSVC);
void failSmsSend(int count, HRESULT error = SMS_E_DESTINATIONOUTOFSVC);
// Handles open now (for tests that check every open is closed).
int openSmsHandles();
}  // namespace platform
