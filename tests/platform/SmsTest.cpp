/*
 * Exercises text message sending and data connections of the platform layer on a development
 * machine. Each SMS test points the device root at its own temporary folder, sends through an
 * opened handle, and compares the return codes with the files found under sms/outbox. Failures are
 * armed as a count before the calls they should hit, so a test can see the refusal and then the
 * recovery. Teardown disarms the counts and checks that no handle stayed open. The connection test
 * needs no folder and releases what it opened itself.
 */
#include "platform/ConnectionManager.h"
#include "platform/DeviceFiles.h"
#include "platform/Messages.h"
#include "platform/Sms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/skarnfell-sms-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    platform::setDeviceRoot(m_root);
  }
  // The counts are cleared first so that a failure armed but not used up cannot hit the next test.
  // The device root is reset before the folder goes, so it does not name a deleted folder.
  void TearDown() override {
    platform::failSmsOpen(0);
    platform::failSmsSend(0);
    EXPECT_EQ(platform::openSmsHandles(), 0);
    platform::setDeviceRoot("");
    fs::remove_all(m_root);
  }
  // The outbox's files, in name order, with their contents.
  std::vector<std::pair<std::string, std::string>> outbox() const {
    std::vector<std::pair<std::string, std::string>> files;
    const fs::path folder = fs::path(m_root) / "sms" / "outbox";
    // Before any message is stored the folder may not exist; that counts as an empty outbox, not
    // as an error.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream contents;
      contents << in.rdbuf();
      files.emplace_back(entry.path().filename().string(), contents.str());
    }
    // Directory iteration has no fixed order. Pairs compare by name first, and as text, so
    // message-10.txt would come before message-2.txt.
    std::sort(files.begin(), files.end());
    return files;
  }
  static SMS_ADDRESS address(std::u16string_view text) {
    SMS_ADDRESS out{};
    out.smsatAddressType = SMSAT_UNKNOWN;
    // copy() writes no terminator. The zeroed struct supplies it, because at most one character
    // less than the array is filled; a longer text is cut.
    text.copy(out.ptsAddress, SMS_MAX_ADDRESS_LENGTH - 1);
    return out;
  }
  static HRESULT send(SMS_HANDLE handle, const SMS_ADDRESS& to, std::u16string_view text, int messageClass = 1) {
    TEXT_PROVIDER_SPECIFIC_DATA data{};
    data.psMessageClass = static_cast<PROVIDER_SPECIFIC_MESSAGE_CLASS>(messageClass);
    SMS_MESSAGE_ID id = 0;
    // The length is counted in bytes, two for each UTF-16 unit, so "text" is passed as 8.
    return SmsSendMessage(handle, nullptr, &to, nullptr, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * 2), reinterpret_cast<const BYTE*>(&data), sizeof data,
                          SMSDE_OPTIMAL, SMS_OPTION_DELIVERY_NONE, &id);
  }
  std::string m_root;
};

TEST_F(SmsTest, EachMessageIsOneWholeFileInTheOutbox) {
  SMS_HANDLE handle = nullptr;
  ASSERT_EQ(SmsOpen(kSmsTextProvider, SMS_MODE_SEND, &handle, nullptr), S_OK);
  ASSERT_EQ(send(handle, address(u"+4512345678"), u"Hej s\u00E5 \u20AC\nline two"), S_OK);
  ASSERT_EQ(send(handle, address(u"5550100"), u"", 0), S_OK);  // an empty text is still a message
  EXPECT_EQ(SmsClose(handle), S_OK);
  // A closed handle is no longer known, so a second close is an error.
  EXPECT_EQ(SmsClose(handle), E_INVALIDARG);

  const auto files = outbox();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].first, "message-1.txt");
  // The file holds UTF-8: U+00E5 becomes the two bytes C3 A5 and U+20AC the three bytes E2 82 AC.
  // The first blank line ends the header, so a newline in the text needs no escaping.
  EXPECT_EQ(files[0].second, "To: +4512345678\nClass: 1\n\nHej s\xC3\xA5 \xE2\x82\xAC\nline two");
  EXPECT_EQ(files[1].second, "To: 5550100\nClass: 0\n\n");
}

TEST_F(SmsTest, RefusedCallsAndInjectedFailuresLeaveNothingInTheOutbox) {
  SMS_HANDLE handle = nullptr;
  EXPECT_EQ(SmsOpen(u"Some Other Protocol", SMS_MODE_SEND, &handle, nullptr), SMS_E_INVALIDPROTOCOL);
  EXPECT_EQ(SmsOpen(kSmsTextProvider, SMS_MODE_RECEIVE, &handle, nullptr), E_INVALIDARG);
  EXPECT_EQ(SmsOpen(kSmsTextProvider, SMS_MODE_SEND, nullptr, nullptr), E_INVALIDARG);
  // Armed for one call: the next open fails and the one after it succeeds.
  platform::failSmsOpen(1);
  EXPECT_EQ(SmsOpen(kSmsTextProvider, SMS_MODE_SEND, &handle, nullptr), SMS_E_DESTINATIONOUTOFSVC);
  EXPECT_EQ(handle, nullptr);
  ASSERT_EQ(SmsOpen(kSmsTextProvider, SMS_MODE_SEND, &handle, nullptr), S_OK);

  EXPECT_EQ(send(handle, address(u""), u"text"), E_INVALIDARG);
  SMS_ADDRESS unterminated{};
  // Every unit is filled, which leaves no terminator. The send must refuse this instead of reading
  // past the array.
  std::fill(std::begin(unterminated.ptsAddress), std::end(unterminated.ptsAddress), u'1');
  EXPECT_EQ(send(handle, unterminated, u"text"), E_INVALIDARG);
  const SMS_ADDRESS to = address(u"123");
  // Three bytes are one and a half UTF-16 units, so an odd length is refused as bad data.
  EXPECT_EQ(SmsSendMessage(handle, nullptr, &to, nullptr, reinterpret_cast<const BYTE*>(u"ab"), 3, nullptr, 0,
                           SMSDE_OPTIMAL, 0, nullptr),
            SMS_E_INVALIDDATA);
  EXPECT_EQ(send(nullptr, to, u"text"), E_INVALIDARG);
  // Two sends fail with the given code and the third goes through. The single file at the end
  // shows that neither failure left anything behind.
  platform::failSmsSend(2, E_FAIL);
  EXPECT_EQ(send(handle, to, u"text"), E_FAIL);
  EXPECT_EQ(send(handle, to, u"text"), E_FAIL);
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(send(handle, to, u"text"), S_OK);
  EXPECT_EQ(outbox().size(), 1u);
  EXPECT_EQ(SmsClose(handle), S_OK);
}

TEST_F(SmsTest, AnOutboxThatCannotBeMadeFailsTheSend) {
  // A file where the folder should be.
  fs::create_directories(fs::path(m_root) / "sms");
  // The temporary stream creates and closes the file within this statement. Opening a handle still
  // succeeds below; the blocked folder shows only when a message is sent.
  std::ofstream(fs::path(m_root) / "sms" / "outbox") << "in the way";
  SMS_HANDLE handle = nullptr;
  ASSERT_EQ(SmsOpen(kSmsTextProvider, SMS_MODE_SEND, &handle, nullptr), S_OK);
  EXPECT_EQ(send(handle, address(u"123"), u"text"), E_FAIL);
  EXPECT_EQ(SmsClose(handle), S_OK);
}

TEST(ConnectionManagerTest, ConnectsUnlessAttemptsAreMadeToFail) {
  CONNMGR_CONNECTIONINFO info{};
  info.cbSize = sizeof info;
  info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
  info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
  info.guidDestNet = IID_DestNetInternet;
  HANDLE connection = nullptr;
  DWORD status = 0;

  // Exactly two attempts fail. Each must leave the handle null, so there is nothing to release,
  // and give its reason through the last error.
  platform::failConnectionAttempts(2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status), E_FAIL);
    EXPECT_EQ(connection, nullptr);
    EXPECT_NE(status, CONNMGR_STATUS_CONNECTED);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  }
  ASSERT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status), S_OK);
  EXPECT_EQ(status, CONNMGR_STATUS_CONNECTED);
  EXPECT_EQ(platform::openConnections(), 1);
  EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK);
  EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), E_INVALIDARG);
  EXPECT_EQ(platform::openConnections(), 0);

  GUID network{};
  EXPECT_EQ(ConnMgrMapURL(u"http://www.example.com/", &network, nullptr), S_OK);
  EXPECT_TRUE(network == IID_DestNetInternet);
  // 4 is not the size of the struct, so the call is refused although the same request connected
  // above.
  info.cbSize = 4;
  EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 10000, &status), E_INVALIDARG);
}

}  // namespace
