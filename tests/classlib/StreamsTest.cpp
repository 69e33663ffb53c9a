// The byte streams: slot order, byte-array streams, the base forms, forwarding and failure of the
// data streams, PrintStream, printStackTrace, and streams across many collections.
#include "classlib/io/java_io_ConsoleOutputStream.h"
#include "runtime/Class.h"
#include "tests/classlib/support/StreamTestSupport.h"
#include "tests/support/RuntimeFixture.h"

#include <functional>

using namespace streamtest;

namespace {

// The vtable slot of a virtual member function (the Itanium C++ ABI's member-pointer form).
template <class M>
std::ptrdiff_t slotOf(M method) {
  // A member-function pointer is two words here. For a virtual function the first holds the byte
  // offset of its vtable entry plus 1, and the second holds the adjustment of the object pointer.
  struct {
    uintptr_t ptr;
    ptrdiff_t adjust;
  } raw;
  // On a compiler with another pointer layout the build stops here, instead of the copy below
  // yielding meaningless slot numbers.
  static_assert(sizeof(method) == sizeof(raw));
  // Copying the bytes reads the representation without the undefined behaviour of a pointer cast.
  std::memcpy(&raw, &method, sizeof raw);
  // An odd first word marks a virtual function. With 8-byte pointers a word of 25 gives (25 - 1) /
  // 8 = slot 3; a non-virtual function gives -1, which matches no expected slot.
  return (raw.ptr & 1) ? static_cast<std::ptrdiff_t>((raw.ptr - 1) / sizeof(void*)) : -1;
}

}  // namespace

class StreamsTest : public RuntimeTest {
 protected:
  StreamsTest() : RuntimeTest(constants()) {}
};

TEST_F(StreamsTest, SlotsFollowObjectPrefixInOrder) {
  // getInterface serves as the last slot before the stream methods, so a virtual function added to
  // Object behind it shifts both lists and fails the test.
  std::ptrdiff_t prefix = slotOf(&Object::getInterface);
  std::vector<std::ptrdiff_t> input = {
      slotOf(&java_io_InputStream::readRange), slotOf(&java_io_InputStream::readArray),
      slotOf(&java_io_InputStream::read),      slotOf(&java_io_InputStream::skip),
      slotOf(&java_io_InputStream::available), slotOf(&java_io_InputStream::close),
      slotOf(&java_io_InputStream::setMark),   slotOf(&java_io_InputStream::reset),
      slotOf(&java_io_InputStream::markSupported)};
  // The last two entries belong to the byte-array subclass and must continue the base numbering
  // without a gap: reset has index 5, so it is expected at prefix + 6. A virtual function added to
  // the base class behind writeArray would push it further.
  std::vector<std::ptrdiff_t> output = {
      slotOf(&java_io_OutputStream::close),      slotOf(&java_io_OutputStream::flush),
      slotOf(&java_io_OutputStream::write),      slotOf(&java_io_OutputStream::writeRange),
      slotOf(&java_io_OutputStream::writeArray), slotOf(&java_io_ByteArrayOutputStream::reset),
      slotOf(&java_io_ByteArrayOutputStream::size)};
  for (size_t i = 0; i < input.size(); ++i) EXPECT_EQ(input[i], prefix + 1 + static_cast<std::ptrdiff_t>(i)) << i;
  for (size_t i = 0; i < output.size(); ++i) EXPECT_EQ(output[i], prefix + 1 + static_cast<std::ptrdiff_t>(i)) << i;
}

TEST_F(StreamsTest, FactoryMakesTheStreamClasses) {
  struct Case {
    int id;
    int base;
  } cases[] = {{ID_java_io_ByteArrayInputStream, ID_java_io_InputStream},
               {ID_java_io_DataInputStream, ID_java_io_InputStream},
               {ID_java_io_ByteArrayOutputStream, ID_java_io_OutputStream},
               {ID_java_io_ConsoleOutputStream, ID_java_io_OutputStream},
               {ID_java_io_DataOutputStream, ID_java_io_OutputStream},
               {ID_java_io_PrintStream, ID_java_io_OutputStream}};
  for (const Case& c : cases) {
    Object* o = Class::newInstanceOf(c.id);
    // A null instance ends the test here, because the next lines read through the pointer.
    ASSERT_NE(o, nullptr) << c.id;
    EXPECT_EQ(o->m_classId, c.id);
    EXPECT_TRUE(Object::isInstanceOf(o, c.base)) << c.id;
  }
}

TEST_F(StreamsTest, ByteArrayInputStreamOperations) {
  // Eight bytes. The last one, 0xF7, has its top bit set, so a sign-extended result would show up
  // as a negative number.
  ByteArray* bytes = byteArrayOf("\x10\x11\x12\x13\x14\x15\x16\xF7");
  auto* s = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  s->initWithRange(bytes, 2, 100);  // ends at the array's end
  // One element more than the four bytes that are left when the range read comes, so that read has
  // to end short.
  ByteArray* into = ByteArray::create(5);
  // The steps share one stream and must keep their order, since an expected value follows from the
  // position left before it. The range starts at index 2, so 8 - 2 = 6 bytes are available. The
  // mark is set at index 3, and after the reset and one read the bytes 0x14, 0x15, 0x16 and 0xF7
  // remain: 4. Going back to the mark later and reading once leaves 4 to skip again, even after
  // close. At the end even a read of length 0 answers -1.
  struct Step {
    const char* what;
    std::function<int64_t()> run;
    int64_t expected;
  } steps[] = {
      {"available at start", [&] { return s->available(); }, 6},
      {"read", [&] { return s->read(); }, 0x12},
      {"skip(-5)", [&] { return s->skip(-5); }, 0},
      {"skip(0)", [&] { return s->skip(0); }, 0},
      {"mark, read", [&] { s->setMark(0); return s->read(); }, 0x13},
      {"read", [&] { return s->read(); }, 0x14},
      {"reset, read", [&] { s->reset(); return s->read(); }, 0x13},
      {"readRange short", [&] { return s->readRange(into, 0, 5); }, 4},
      {"copied bytes", [&] { return ByteArray::get(into, 3) & 0xFF; }, 0xF7},
      {"read at end", [&] { return s->read(); }, -1},
      {"readRange at end", [&] { return s->readRange(into, 0, 5); }, -1},
      {"readRange(0) at end", [&] { return s->readRange(into, 0, 0); }, -1},
      {"readArray at end", [&] { return s->readArray(into); }, -1},
      {"skip at end", [&] { return s->skip(3); }, 0},
      {"close, reset, read", [&] { s->close(); s->reset(); return s->read(); }, 0x13},
      {"skip past end", [&] { return s->skip(100); }, 4},
      {"markSupported", [&] { return s->markSupported(); }, 1},
  };
  for (Step& step : steps) {
    EXPECT_EQ(step.run(), step.expected) << step.what;
    // takePending answers -1 when no exception is pending, so the end of the stream must be told
    // by the result alone.
    EXPECT_EQ(takePending(), -1) << step.what;
  }
}

TEST_F(StreamsTest, ByteArrayInputStreamSharesItsArrayAndChecksRanges) {
  ByteArray* bytes = byteArrayOf("abcdef");
  auto* s = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  s->init(bytes);
  // The array is changed after init, so reading 'z' instead of 'a' proves that the stream works on
  // the caller's array and not on a copy.
  ByteArray::set(bytes, 0, 'z');
  EXPECT_EQ(s->read(), 'z');

  ByteArray* small = ByteArray::create(3);
  // One byte has been read, so 5 of 6 are left. The first case needs 1 + 3 = 4 elements of an
  // array of 3; the third still asks for 5 after clamping. In these cases the target is checked
  // before the position moves, which is why available stays at 5.
  struct Bad {
    ByteArray* into;
    int32_t off, len;
    int raised;
  } cases[] = {{small, 1, 3, ID_java_lang_ArrayIndexOutOfBoundsException},
               {small, -1, 2, ID_java_lang_ArrayIndexOutOfBoundsException},
               {small, 0, INT32_MAX, ID_java_lang_ArrayIndexOutOfBoundsException},  // clamped to the 5 left
               {nullptr, 0, 2, ID_java_lang_NullPointerException}};
  for (const Bad& c : cases) {
    s->readRange(c.into, c.off, c.len);
    EXPECT_EQ(takePending(), c.raised) << c.off << " " << c.len;
    EXPECT_EQ(s->available(), 5) << "no byte taken";
  }
  // A negative length is answered with 0 and raises nothing, unlike the base class, which hands
  // the negative length back.
  EXPECT_EQ(s->readRange(small, 0, -4), 0);
  EXPECT_EQ(s->available(), 5);
}

TEST_F(StreamsTest, BaseInputStreamReportsTheEndAsMinusOneNeverZero) {
  java_io_InputStream* plain = newDefault<java_io_InputStream>(ID_java_io_InputStream);
  plain->init();
  // The plain base class has no data of its own: its read gives 0, not the end mark -1, and
  // setMark and reset pass without an exception.
  EXPECT_EQ(plain->read(), 0);
  EXPECT_EQ(plain->available(), 0);
  EXPECT_FALSE(plain->markSupported());
  plain->setMark(4);
  plain->reset();

  std::string abc = "abc";
  ScriptedInput* in = ScriptedInput::create(&abc);
  ByteArray* into = ByteArray::create(5);
  // Four bytes are wanted but the source ends after three, so the count so far is returned and
  // element 4 keeps its 0.
  EXPECT_EQ(in->readRange(into, 1, 4), 3);
  EXPECT_EQ(bytesOf(into), std::string("\0abc\0", 5));
  // Here the first byte already meets the end, so there is no count to return and the answer is
  // -1.
  EXPECT_EQ(in->readRange(into, 0, 5), -1);
  EXPECT_EQ(in->readArray(into), -1);
  // A length of zero or less comes back as it was given, even at the end of the stream. The
  // byte-array stream answers -1 to a zero length there, so the two forms are not interchangeable.
  EXPECT_EQ(in->readRange(into, 0, 0), 0);
  EXPECT_EQ(in->readRange(into, 0, -3), -3);

  // A bad target takes no byte from the stream.
  std::string bytes = "abcdef";
  in = ScriptedInput::create(&bytes);
  // Offset 3 plus length 3 is 6, past the 5 elements. The base form raises
  // IndexOutOfBoundsException, where the byte-array stream raises the narrower
  // ArrayIndexOutOfBoundsException.
  in->readRange(into, 3, 3);
  EXPECT_EQ(takePending(), ID_java_lang_IndexOutOfBoundsException);
  in->readRange(nullptr, 0, 1);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
  in->readArray(nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
  // The read counter is still 0 after three refused calls, so the checks come before the first
  // read.
  EXPECT_EQ(in->m_reads, 0);

  // A negative count is returned unchanged. The next call skips "abcd", and the one after it finds
  // just "ef", so it reports 2 of the 10 wanted.
  EXPECT_EQ(in->skip(-1), -1);
  EXPECT_EQ(in->skip(4), 4);
  EXPECT_EQ(in->skip(10), 2);
  EXPECT_EQ(takePending(), -1);

  // readFully over a stream with only read(): ends with EOFException after taking what there was.
  std::string four = "wxyz";
  in = ScriptedInput::create(&four);
  // Four of the ten elements get filled before the end is met; the exception does not undo them.
  ByteArray* ten = ByteArray::create(10);
  newDataIn(in)->readFully(ten);
  EXPECT_EQ(takePending(), ID_java_io_EOFException);
  EXPECT_EQ(bytesOf(ten, 4), "wxyz");
}

TEST_F(StreamsTest, DataInputStreamForwardsToItsStream) {
  java_io_ByteArrayInputStream* source = newByteSource("0123456789");
  java_io_DataInputStream* in = newDataIn(source);
  EXPECT_TRUE(in->markSupported());
  // Positions in the ten digits: the skip moves to 2, where the mark is set; three bytes are read
  // and reset goes back to 2, leaving 8. After skip(1) the range read puts the '3' from index 3
  // into element 1, next to the '3' kept from "34". That leaves 10 - 4 = 6 bytes for the large
  // skip.
  EXPECT_EQ(in->skipBytes(2), 2);
  in->setMark(0);
  EXPECT_EQ(in->read(), '2');
  ByteArray* two = ByteArray::create(2);
  EXPECT_EQ(in->readArray(two), 2);
  EXPECT_EQ(bytesOf(two), "34");
  in->reset();
  EXPECT_EQ(in->available(), 8);
  EXPECT_EQ(in->skip(1), 1);
  EXPECT_EQ(in->readRange(two, 1, 1), 1);
  EXPECT_EQ(bytesOf(two), "33");
  EXPECT_EQ(in->skipBytes(100), 6);
  EXPECT_EQ(in->skipBytes(1), 0);
  in->close();
  EXPECT_EQ(takePending(), -1);

  // No stream under it (as a file connection hands it out): NullPointerException, nothing read.
  java_io_DataInputStream* empty = newDataIn(nullptr);
  // The calls cover single-byte, composite, array and query methods. takePending clears the
  // exception after each, so a later call can't pass on an earlier one's exception.
  std::function<void()> calls[] = {[&] { empty->read(); }, [&] { empty->readInt(); }, [&] { empty->readUTF(); },
                                   [&] { empty->readFully(two); }, [&] { empty->available(); }};
  for (auto& call : calls) {
    call();
    EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
  }

  // The stream's own exception passes through unchanged: readInt stops at it.
  std::string bytes = "abcdef";
  ScriptedInput* failing = ScriptedInput::create(&bytes);
  // Two reads succeed and the third raises, so three reads are counted and the fourth byte of the
  // int is not asked for. The result is then 0, which callers can tell from a real 0 only by the
  // pending exception.
  failing->m_failAfter = 2;
  EXPECT_EQ(newDataIn(failing)->readInt(), 0);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  EXPECT_EQ(failing->m_reads, 3);
}

TEST_F(StreamsTest, ByteArrayOutputStreamGrowsAndNeverHandsOutItsArray) {
  java_io_ByteArrayOutputStream* s = newByteSink(0);
  std::vector<int32_t> lengths;
  for (int i = 0; i < 5; ++i) {
    s->write(0x100 + 'a' + i);  // only the low 8 bits
    lengths.push_back(s->buf->m_length);
  }
  // The new length is the larger of twice the old one and the length needed. From 0 doubling gives
  // 0, so the needed 1 wins; then 1, 2 and 4 double when the next byte no longer fits.
  EXPECT_EQ(lengths, (std::vector<int32_t>{1, 2, 4, 4, 8}));
  EXPECT_EQ(written(s), "abcde");

  java_io_ByteArrayOutputStream* big = newByteSink();
  EXPECT_EQ(big->buf->m_length, 32);
  ByteArray* hundred = byteArrayOf(std::string(100, 'x'));
  big->writeArray(hundred);
  // Twice 32 is 64, too small for 100 bytes, so the needed length is taken exactly. The next byte
  // needs 101, and doubling to 200 covers it.
  EXPECT_EQ(big->buf->m_length, 100);
  big->write('y');
  EXPECT_EQ(big->buf->m_length, 200);

  // Exactly full and closed: still a copy.
  java_io_ByteArrayOutputStream* full = newByteSink(3);
  full->writeRange(byteArrayOf("-abc-"), 1, 3);
  full->close();
  ByteArray* copy = full->toByteArray();
  // With the count equal to the array length, handing out the array itself would look right at
  // first, but the later write of 'Z' would change the caller's bytes.
  EXPECT_NE(copy, full->buf);
  EXPECT_EQ(bytesOf(copy), "abc");
  // Only the count goes back to 0. The earlier copy must still read "abc" after the stream's first
  // element is overwritten.
  full->reset();
  full->write('Z');
  EXPECT_EQ(bytesOf(copy), "abc");
  EXPECT_EQ(full->size(), 1);
  EXPECT_EQ(full->buf->m_length, 3);  // the array stays
  EXPECT_EQ(full->toString()->toStdUtf8(), "Z");

  java_io_ByteArrayOutputStream* latin = newByteSink();
  latin->writeArray(byteArrayOf("A\xE9\xFF"));
  // toString makes one character from one byte with the same value, so 0xE9 becomes U+00E9 and the
  // bytes are not decoded as UTF-8.
  EXPECT_EQ(latin->toString()->toUtf16(), u"A\u00E9\u00FF");
  EXPECT_EQ(bytesOf(newByteSink()->toByteArray()), "");
  EXPECT_EQ(takePending(), -1);
}

TEST_F(StreamsTest, ByteArrayOutputStreamRefusesBadRangesWithoutGrowing) {
  java_io_ByteArrayOutputStream* s = newByteSink(4);
  s->write('a');
  ByteArray* five = byteArrayOf("12345");
  // One byte sits in an array of 4, so growing before checking would show in the length. With
  // INT32_MAX the sum of count and length, 1 + 2147483647, no longer fits 32 bits, so the range
  // has to be refused before that sum is used. A null array with length 0 passes silently.
  struct Bad {
    ByteArray* from;
    int32_t off, len;
    int raised;
  } cases[] = {{five, 2, 10, ID_java_lang_ArrayIndexOutOfBoundsException},
               {five, 0, INT32_MAX, ID_java_lang_ArrayIndexOutOfBoundsException},
               {five, -1, 2, ID_java_lang_ArrayIndexOutOfBoundsException},
               {five, 0, -1, ID_java_lang_ArrayIndexOutOfBoundsException},
               {nullptr, 0, 1, ID_java_lang_NullPointerException},
               {nullptr, 0, 0, -1}};
  for (const Bad& c : cases) {
    s->writeRange(c.from, c.off, c.len);
    EXPECT_EQ(takePending(), c.raised) << c.off << " " << c.len;
    EXPECT_EQ(written(s), "a");
    EXPECT_EQ(s->buf->m_length, 4);
  }
  // Unlike the null range of length 0, this form raises, since there is no array to give a length.
  s->writeArray(nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

TEST_F(StreamsTest, DataOutputStreamStopsAtTheFirstFailureAndSendsUtfInOneWrite) {
  std::string sink;
  ScriptedOutput* out = ScriptedOutput::create(&sink);
  java_io_DataOutputStream* data = newDataOut(out);
  data->writeUTF(String::fromUtf16(u"a\u20AC"));
  // The length prefix and the text arrive together: 2 prefix bytes, 1 for 'a' and 3 for U+20AC
  // make 6 bytes in one range call.
  EXPECT_EQ(out->m_rangeCalls, 1);
  EXPECT_EQ(out->m_singleCalls, 0);
  // The explicit size keeps the leading zero byte from ending the string, and the split literal
  // keeps the 'a' from being read as another hex digit of \x04.
  EXPECT_EQ(sink, std::string("\x00\x04" "a\xE2\x82\xAC", 6));

  sink.clear();
  out->m_failAfter = 2;
  data->writeInt(0x01020304);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  EXPECT_EQ(sink, "\x01\x02");
  EXPECT_EQ(out->m_singleCalls, 3);  // the fourth byte is never tried

  // The earlier failure does not stick: flush and close on the same stream leave nothing pending.
  data->flush();
  data->close();
  EXPECT_EQ(takePending(), -1);
  java_io_DataOutputStream* none = newDataOut(nullptr);
  none->writeInt(1);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
  data->writeUTF(nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

TEST_F(StreamsTest, PrintStreamWritesOneBytePerCharacter) {
  java_io_ByteArrayOutputStream* sink = newByteSink();
  java_io_PrintStream* p = newPrinter(sink);
  // Characters are cut to their low 8 bits: U+0141 prints as 0x41, 'A', and U+20AC as 0xAC.
  // Booleans print as "yes" and "no" here, not as Java's usual words, and null prints as "null"
  // for both String and Object.
  struct Case {
    const char* what;
    std::function<void()> print;
    std::string bytes;
  } cases[] = {
      {"printBoolean", [&] { p->printBoolean(true); }, "yes"},
      {"printlnBoolean", [&] { p->printlnBoolean(false); }, "no\n"},
      {"printChar", [&] { p->printChar(u'\u0141'); }, "A"},
      {"printlnChar", [&] { p->printlnChar(u'x'); }, "x\n"},
      {"printInt", [&] { p->printInt(-42); }, "-42"},
      {"printlnInt", [&] { p->printlnInt(7); }, "7\n"},
      {"printLong", [&] { p->printLong(int64_t{1} << 40); }, "1099511627776"},
      {"printChars", [&] { p->printChars(CharArray::initElements(CharArray::create(3), {'h', 'i', 0x141})); }, "hiA"},
      {"print String", [&] { p->print(String::fromUtf16(u"h\u00E9\u20AC")); }, "h\xE9\xAC"},
      {"println String", [&] { p->println(String::fromCString("line")); }, "line\n"},
      {"print null String", [&] { p->print(static_cast<String*>(nullptr)); }, "null"},
      {"print Object",
       [&] { p->print(java_lang_Throwable::createWithMessage(ID_java_lang_Exception, String::fromCString("msg"))); },
       "msg"},
      {"println null Object", [&] { p->println(static_cast<Object*>(nullptr)); }, "null\n"},
      {"println", [&] { p->println(); }, "\n"},
      {"write", [&] { p->write(0x141); }, "A"},
      {"writeRange", [&] { p->writeRange(byteArrayOf("abcd"), 1, 2); }, "bc"},
      {"writeArray", [&] { p->writeArray(byteArrayOf("ab")); }, "ab"},
  };
  for (Case& c : cases) {
    // The printer writes straight to this sink, so emptying it leaves just the output of the
    // current case to compare.
    sink->reset();
    c.print();
    EXPECT_EQ(takePending(), -1) << c.what;
    EXPECT_EQ(written(sink), c.bytes) << c.what;
  }
  EXPECT_FALSE(p->checkError());
}

TEST_F(StreamsTest, PrintStreamDropsIOExceptionsAndKeepsOthers) {
  std::string sink;
  ScriptedOutput* out = ScriptedOutput::create(&sink);
  out->m_failAfter = 0;
  java_io_PrintStream* p = newPrinter(out);
  // The attempts show how far a print goes on after a failure. A dropped IOException, or its
  // subclass EOFException, doesn't stop it: println with a text still tries the line feed, giving
  // 2, and three characters give 3. In the mixed case flush and close are not counted, so write,
  // printChar and println make 3. Another exception ends the print after 1 attempt and stays
  // pending.
  struct Case {
    int failWith;
    std::function<void()> print;
    int attempts;  // calls that reached the stream
    int stays;     // what is left pending
  } cases[] = {
      {ID_java_io_IOException, [&] { p->print(String::fromCString("ab")); }, 1, -1},
      {ID_java_io_EOFException, [&] { p->println(String::fromCString("ab")); }, 2, -1},
      {ID_java_io_IOException, [&] { p->printChars(CharArray::initElements(CharArray::create(3), {'a', 'b', 'c'})); }, 3, -1},
      {ID_java_io_IOException, [&] { p->flush(); p->close(); p->write(1); p->printChar('c'); p->println(); }, 3, -1},
      {ID_java_lang_IllegalStateException, [&] { p->println(String::fromCString("ab")); }, 1,
       ID_java_lang_IllegalStateException},
      {ID_java_lang_IllegalStateException, [&] { p->printChars(CharArray::initElements(CharArray::create(2), {'a', 'b'})); },
       1, ID_java_lang_IllegalStateException},
  };
  for (Case& c : cases) {
    out->m_failWith = c.failWith;
    out->m_singleCalls = out->m_rangeCalls = 0;
    c.print();
    EXPECT_EQ(out->m_singleCalls + out->m_rangeCalls, c.attempts) << c.failWith;
    EXPECT_EQ(takePending(), c.stays) << c.failWith;
  }
  EXPECT_EQ(sink, "");
  // A missing stream is not treated as an output failure: the NullPointerException stays pending
  // for the caller.
  newPrinter(nullptr)->println();
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

TEST_F(StreamsTest, PrintStackTracePrintsTheTraceOnSystemErr) {
  java_lang_Throwable* e = java_lang_Throwable::create(ID_java_lang_IllegalStateException);
  g_GetStaticClass()->java_lang_System_err = nullptr;
  e->printStackTrace();  // no stream to print on: reported, nothing pending
  EXPECT_TRUE(m_log.contains("NullPointer"));
  EXPECT_EQ(takePending(), -1);

  java_io_ByteArrayOutputStream* sink = newByteSink();
  g_GetStaticClass()->java_lang_System_err = newPrinter(sink);
  e->printStackTrace();
  EXPECT_EQ(written(sink), "null\n");  // never thrown: no trace
  sink->reset();
  {
    // The trace is recorded when the exception is thrown. The guard is gone again before the
    // printing below, yet its entry still appears in the output.
    CallTraceGuard trace("Game::load");
    Application::throwException(e);
  }
  EXPECT_EQ(takePending(), ID_java_lang_IllegalStateException);
  e->printStackTrace();
  // The trace text ends in a line feed of its own and the print adds another, hence the two at the
  // end.
  EXPECT_EQ(written(sink), "stacktrace:\nGame::load\n\n");

  // The line feed goes to the wrapped stream's write(int); only an IOException there is dropped.
  std::string bytes;
  ScriptedOutput* out = ScriptedOutput::create(&bytes);
  out->m_failAfter = 0;
  // Range writes still succeed, so the trace text gets through and just the line feed fails. That
  // is why the two outputs below follow each other without an empty line.
  out->m_failRange = false;
  g_GetStaticClass()->java_lang_System_err = newPrinter(out);
  for (int failWith : {ID_java_io_IOException, ID_java_lang_IllegalStateException}) {
    out->m_failWith = failWith;
    e->printStackTrace();
    EXPECT_EQ(takePending(), failWith == ID_java_io_IOException ? -1 : failWith);
  }
  EXPECT_EQ(out->m_singleCalls, 2);
  EXPECT_EQ(bytes, "stacktrace:\nGame::load\nstacktrace:\nGame::load\n");
}

TEST_F(StreamsTest, StreamsKeepTheirBytesAcrossCollections) {
  // Under the stress build every allocation collects and compacts, so every array moves often.
  constexpr int COUNT = 120;
  // Starting from an empty array makes the sink grow again and again while collections run.
  java_io_ByteArrayOutputStream* sink = newByteSink(0);
  java_io_DataOutputStream* out = newDataOut(sink);
  for (int i = 0; i < COUNT; ++i) {
    // The text mixes characters of one, two and three UTF bytes, and the number in front differs
    // from record to record, so swapped or damaged records don't compare equal.
    String* text = String::valueOfInt(i * 7919)->concat(String::fromUtf16(u"-\u00E9\u20AC-abcdefghijklmnop"));
    ByteArray::create(64);  // garbage between the writes
    out->writeUTF(text);
    out->writeInt(i);
    if (i % 40 == 0) collect();
  }
  ASSERT_EQ(takePending(), -1);
  ByteArray* bytes = sink->toByteArray();
  collect();
  auto* source = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  source->init(bytes);
  java_io_DataInputStream* in = newDataIn(source);
  for (int i = 0; i < COUNT; ++i) {
    String* text = in->readUTF();
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(text->toStdUtf8(), std::to_string(i * 7919) + "-\u00E9\u20AC-abcdefghijklmnop");
    EXPECT_EQ(in->readInt(), i);
  }
  // Reaching the end exactly here shows that the records were read back with no byte lost or left
  // over.
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), -1);
}
