/*
 * Follows text messages from an sms connection made by Connector.open to the files that sending
 * leaves in the scratch device's outbox. The connection makes a message with newMessage, the test
 * fills in its payload and sometimes its address, and send passes it to the platform's SMS
 * service. Errors come back as a pending exception, which the tests take after the call; a failing
 * service also shows a message box. The SMS handles opened for sending must all be closed again
 * when a test ends.
 */
#include "classlib/io/javax_microedition_io_Connector.h"
#include "classlib/messaging/javax_wireless_messaging_MessageConnectionImpl.h"
#include "classlib/messaging/javax_wireless_messaging_TextMessageImpl.h"
#include "platform/Sms.h"
#include "tests/host/support/ConnectionTestSupport.h"

#include <filesystem>
#include <optional>

namespace {

using namespace conntest;

using Messages = javax_wireless_messaging_MessageConnection;
using Text = javax_wireless_messaging_TextMessage;

class MessageConnectionTest : public ConnectionTest {
 protected:
  // Forced failures that a test did not use up would hit the next one, so both are reset before
  // the base class takes the runtime down.
  void TearDown() override {
    platform::failSmsOpen(0);
    platform::failSmsSend(0);
    EXPECT_EQ(platform::openSmsHandles(), 0);
    ConnectionTest::TearDown();
  }
  // The interface part is returned for calls; tests that look at the implementation's fields ask
  // for the whole object through the second argument.
  static Messages* open(std::u16string_view name, Object** connection = nullptr) {
    Object* c = javax_microedition_io_Connector::open(str(name), javax_microedition_io_Connector::WRITE, false);
    EXPECT_NE(c, nullptr);
    if (connection) *connection = c;
    return c ? part<Messages>(c, ID_javax_wireless_messaging_MessageConnection) : nullptr;
  }
  static Text* text(Object* message) { return message ? part<Text>(message, ID_javax_wireless_messaging_TextMessage) : nullptr; }
  // The outbox files' contents, oldest first.
  std::vector<std::string> outbox() const {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    // Before the first send the folder may not exist. The error code form then gives an empty
    // range, and so an empty list, where the other would throw.
    for (const auto& entry : std::filesystem::directory_iterator(m_device.root() / "sms" / "outbox", ignored))
      files.push_back(entry.path());
    // Directory order is unspecified, and sorting by text would put 10 before 9. The number after
    // the first eight characters of the name decides, so each name must have one there.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
      return std::stoi(a.stem().string().substr(8)) < std::stoi(b.stem().string().substr(8));
    });
    std::vector<std::string> contents;
    for (const auto& file : files) contents.push_back(devicetest::ScratchDevice::read(file));
    return contents;
  }
};

TEST_F(MessageConnectionTest, ConnectionMakesTextMessagesOnly) {
  Object* object = nullptr;
  Messages* sms = open(u"sms://+15550100", &object);
  ASSERT_NE(sms, nullptr);
  EXPECT_EQ(object->m_classId, ID_javax_wireless_messaging_MessageConnectionImpl);
  // Only MessageConnection is answered; even the general Connection id gives null.
  EXPECT_EQ(object->getInterface(ID_javax_microedition_io_Connection), nullptr);
  EXPECT_EQ(object->getInterface(ID_javax_microedition_io_OutputConnection), nullptr);
  auto* impl = static_cast<javax_wireless_messaging_MessageConnectionImpl*>(object);
  EXPECT_EQ(impl->address->toUtf16(), u"sms://+15550100");
  EXPECT_EQ(impl->constant2->toUtf16(), u"binary");
  EXPECT_EQ(impl->constant3->toUtf16(), u"multipart");

  EXPECT_EQ(sms->newMessage(str(u"binary")), nullptr);
  // The type asked for is recorded even though no message was made for it.
  EXPECT_EQ(impl->lastType->toUtf16(), u"binary");
  EXPECT_EQ(sms->newMessage(nullptr), nullptr);
  Object* message = sms->newMessage(str(u"text"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->m_classId, ID_javax_wireless_messaging_TextMessageImpl);
  // The message likewise answers as TextMessage and not as the more general Message.
  EXPECT_EQ(message->getInterface(ID_javax_wireless_messaging_Message), nullptr);
  EXPECT_EQ(text(message)->getAddress()->toUtf16(), u"sms://+15550100");
  EXPECT_EQ(text(message)->getPayloadText(), nullptr);
  EXPECT_EQ(text(message)->getTimestamp(), nullptr);

  // The two-argument form readdresses the connection: later messages go there too.
  Object* other = sms->newMessageTo(str(u"text"), str(u"sms://+4420:16"));
  EXPECT_EQ(text(other)->getAddress()->toUtf16(), u"sms://+4420:16");
  EXPECT_EQ(text(sms->newMessage(str(u"text")))->getAddress()->toUtf16(), u"sms://+4420:16");
  // Receiving and counting segments answer with null and -1; the last check of this test shows
  // that they raise nothing.
  EXPECT_EQ(sms->receive(), nullptr);
  EXPECT_EQ(sms->numberOfSegments(message), -1);
  collect();  // the message's fields are followed by the collector
  text(message)->setPayloadText(str(u"kept"));
  collect();
  EXPECT_EQ(text(message)->getPayloadText()->toUtf16(), u"kept");
  EXPECT_EQ(text(other)->getAddress()->toUtf16(), u"sms://+4420:16");
  sms->close();
  // Covers all calls above: refused types and a null type raise nothing either.
  EXPECT_EQ(takePending(), -1);
}

TEST_F(MessageConnectionTest, SendWritesTheMessageToTheOutbox) {
  // Longer than the 255 characters that a destination is cut to.
  const std::u16string longNumber(300, u'7');
  struct Case {
    const char* what;
    std::u16string connection;
    std::optional<std::u16string> messageAddress;  // set on the message after newMessage
    std::optional<std::u16string> payload;
    std::string file;  // "" = nothing sent
    // What takePending is to give: the exception's class id, or -1 for none.
    int exception;
  } cases[] = {
      {"plain", u"sms://+15550100", {}, u"Hello \u00e9\u20ac", "To: +15550100\nClass: 1\n\nHello \xc3\xa9\xe2\x82\xac", -1},
      {"port dropped", u"sms://+15550100:5000", {}, u"x", "To: +15550100\nClass: 1\n\nx", -1},
      {"message address wins", u"sms://+1", u"sms://+999", u"y", "To: +999\nClass: 1\n\ny", -1},
      {"empty payload still sent", u"sms://+2", {}, u"", "To: +2\nClass: 1\n\n", -1},
      {"cut to 255", u"sms://" + longNumber, {}, u"z", "To: " + std::string(255, '7') + "\nClass: 1\n\nz", -1},
      {"null payload sends nothing", u"sms://+3", {}, {}, "", -1},
      {"no destination", u"sms://", {}, u"lost", "", ID_java_io_IOException},
      {"only a port", u"sms://:5000", {}, u"lost", "", ID_java_io_IOException},
  };
  // The outbox is not emptied between cases, so the count grows by one with each message sent, and
  // the last file is the newest.
  size_t sent = 0;
  for (const Case& c : cases) {
    Messages* sms = open(c.connection);
    ASSERT_NE(sms, nullptr) << c.what;
    Object* message = sms->newMessage(str(u"text"));
    ASSERT_NE(message, nullptr) << c.what;
    if (c.messageAddress) text(message)->setAddress(str(*c.messageAddress));
    if (c.payload) text(message)->setPayloadText(str(*c.payload));
    sms->send(message);
    EXPECT_EQ(takePending(), c.exception) << c.what;
    const std::vector<std::string> files = outbox();
    if (!c.file.empty()) {
      ASSERT_EQ(files.size(), ++sent) << c.what;
      EXPECT_EQ(files.back(), c.file) << c.what;
    } else {
      EXPECT_EQ(files.size(), sent) << c.what;
    }
  }
  // None of the cases shows a box, not even those that raise for a missing destination.
  EXPECT_EQ(takeBox().first, u"<none>");
  Messages* sms = open(u"sms://+1");
  sms->send(nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

TEST_F(MessageConnectionTest, ServiceFailuresShowTheirBoxThenRaise) {
  Messages* sms = open(u"sms://+15550100");
  ASSERT_NE(sms, nullptr);
  Object* message = sms->newMessage(str(u"text"));
  text(message)->setPayloadText(str(u"hi"));
  // One forced failure is used up by one send, so each send below meets just the failure set right
  // before it.
  platform::failSmsOpen(1);
  sms->send(message);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  EXPECT_EQ(takeBox(), std::make_pair(std::u16string(u"Cannot open SMS Service window"), std::u16string(u"Sending SMS...")));
  platform::failSmsSend(1);
  sms->send(message);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  EXPECT_EQ(takeBox(), std::make_pair(std::u16string(u"Error sending SMS"), std::u16string(u"Sending SMS...")));
  // Neither failed send may leave a file behind.
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(platform::openSmsHandles(), 0);  // closed after the failed send too
  // The same message goes out at the third try, so failures leave neither it nor the connection
  // unusable.
  sms->send(message);
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(outbox().size(), 1u);
}

}  // namespace
