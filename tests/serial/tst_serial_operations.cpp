#include <gtest/gtest.h>

#include <QByteArray>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "serial/SerialLibrary.h"
#include "serial/SerialOperations.h"
#include "support/FakeMessageBoxes.h"
#include "support/VirtualClock.h"

namespace {

// Serves both as the cap on what the scripted read copies and as the limit on the length that
// receiveText may ask for.
constexpr int kBufferSize = 1025;

// A serial library with scripted results that records every call with its arguments.
class ScriptedBackend : public SerialBackend {
 public:
  int openResult = 0;
  int closeResult = 0;
  int baudResult = 0;
  int ioctlResult = 0;
  int writeResult = 0;
  std::optional<int> iqueueResult;  // unset: the number of waiting bytes
  QByteArray waiting;
  std::deque<QByteArray> arrivals;            // one piece joins the waiting bytes after each read
  std::deque<std::optional<int>> readScript;  // per read: a code to return, or move bytes

  std::vector<std::string> calls;
  // Holds the bytes of the latest write alone. They are copied by length, so a test can tell
  // whether the count or the whole text was passed on.
  QByteArray written;
  std::vector<int> readLengths;

  int open(int port) override { return record("open", {port}, openResult); }
  int close(int port) override { return record("close", {port}, closeResult); }
  int baud(int port, int speedCode) override {
    return record("baud", {port, speedCode}, baudResult);
  }
  int ioctl(int port, int speedCode, int mode) override {
    return record("ioctl", {port, speedCode, mode}, ioctlResult);
  }
  int write(int port, const char* buf, int len) override {
    written = QByteArray(buf, len);
    return record("write", {port, len}, writeResult);
  }
  int iqueue(int port) override {
    return record("iqueue", {port}, iqueueResult.value_or(waiting.size()));
  }
  int read(int port, char* buf, int len) override {
    readLengths.push_back(len);
    record("read", {port, len}, 0);
    // The return value 0 ends a loop that reads until nothing comes. Without this stop, a
    // receiveText that fails to notice its end would hang the test run instead of failing it.
    if (readLengths.size() > 100) {
      ADD_FAILURE() << "reading never stops";
      return 0;
    }
    // A scripted code is returned without touching the queue, so the waiting bytes stay. An entry
    // without a value uses up its turn and lets the read move bytes as usual; an empty script does
    // the same.
    if (!readScript.empty()) {
      const std::optional<int> scripted = readScript.front();
      readScript.pop_front();
      if (scripted) return *scripted;
    }
    // Never more than the real buffer holds, whatever len claims.
    const int n = std::min({len, kBufferSize, static_cast<int>(waiting.size())});
    std::copy_n(waiting.constData(), n, buf);
    waiting.remove(0, n);
    // The new piece is added after the copy, so it is missing from this read's count and is seen
    // by the next call. This imitates bytes that arrive while the caller is between two reads.
    if (!arrivals.empty()) {
      waiting += arrivals.front();
      arrivals.pop_front();
    }
    return n;
  }

 private:
  // Builds the text that tests compare, and passes the result through so that an override can
  // record and answer in one line. A comma is added unless the text still ends in the opening
  // bracket: "write(" becomes "write(4", then "write(4,4" and finally "write(4,4)".
  int record(const char* name, std::initializer_list<int> args, int result) {
    std::string call = std::string(name) + "(";
    for (const int a : args) call += (call.back() == '(' ? "" : ",") + std::to_string(a);
    calls.push_back(call + ")");
    return result;
  }
};

// The members are declared in the order they depend on each other: boxes needs clock, and comm
// needs boxes. The backend reaches comm through sio_set_backend and not through its constructor.
class SerialOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override { previous = sio_set_backend(&backend); }
  void TearDown() override {
    // The opposite check to the counts in the tests: a box that was announced but did not open is
    // still outstanding here and fails the test.
    EXPECT_EQ(boxes.outstanding(), 0) << "an expected box never opened";
    sio_set_backend(previous);
  }

  VirtualClock clock;
  FakeMessageBoxes boxes{clock};
  ScriptedBackend backend;
  SerialOperations comm{boxes};
  SerialBackend* previous = nullptr;
};

// The texts are part of the expected behaviour and must match to the character, including the line
// break in kOpenNoPort. They are UTF-8 literals, which expectBox converts to QString.
const char* const kWin32 = "调用Win32函数失败！";
const char* const kOpenNoPort = "打开此端口失败，\r\n无此端口或端口已作它用！";
const char* const kOpenHardware = "打开此端口失败，端口硬件故障！";
const char* const kNotOpen = "此端口先前还未打开！";
const char* const kSendNotOpen = "发送信息用到的端口先前还未打开！";
const char* const kSendBadParam = "发送信息的指令的参数出错！";

// One expected outcome. An unset kind means that no box may open, and text is then ignored.
struct BoxCase {
  int code;
  bool result;
  std::optional<BoxKind> kind;
  const char* text;
};

// Has to run before the call under test, because the box opens during that call.
void expectBox(FakeMessageBoxes& boxes, const BoxCase& c) {
  if (c.kind) boxes.expect(*c.kind, QString::fromUtf8(c.text));
}

TEST_F(SerialOperationsTest, OpenPortTurnsCodesIntoBoxes) {
  // The silent rows matter as much as the others: -2, -12 and even the positive 3 are failures
  // without a box, so success is exactly 0 here.
  const BoxCase cases[] = {
      {0, true, {}, ""},
      {-8, false, BoxKind::Warning, kWin32},
      {-5, false, BoxKind::Warning, kOpenNoPort},
      {-1, false, BoxKind::Warning, kOpenHardware},
      {-2, false, {}, ""},
      {-12, false, {}, ""},
      {3, false, {}, ""},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.code);
    backend.openResult = c.code;
    expectBox(boxes, c);
    // The list of shown boxes grows over the whole test, so each row compares the difference with
    // the count before its own call.
    const size_t shownBefore = boxes.shown().size();
    EXPECT_EQ(comm.openPort(7), c.result);
    EXPECT_EQ(boxes.shown().size() - shownBefore, c.kind ? 1u : 0u);
    EXPECT_EQ(backend.calls.back(), "open(7)");
  }
  // One library call per row proves that a failed open is not tried again.
  EXPECT_EQ(backend.calls.size(), std::size(cases));
}

TEST_F(SerialOperationsTest, ClosePortWarnsOnlyOnSystemFailure) {
  // The code -1 brings a box when opening but none when closing; the same number is judged
  // separately for each operation.
  const BoxCase cases[] = {
      {0, true, {}, ""},   {-8, false, BoxKind::Warning, kWin32},
      {-1, false, {}, ""}, {-5, false, {}, ""},
      {2, false, {}, ""},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.code);
    backend.closeResult = c.code;
    expectBox(boxes, c);
    const size_t shownBefore = boxes.shown().size();
    EXPECT_EQ(comm.closePort(12), c.result);
    EXPECT_EQ(boxes.shown().size() - shownBefore, c.kind ? 1u : 0u);
    EXPECT_EQ(backend.calls.back(), "close(12)");
  }
}

TEST_F(SerialOperationsTest, SendStringTurnsCodesIntoBoxes) {
  // Unlike open and close, a result of 0 or more is a success here, since it is a byte count. The
  // codes -7 and -11 share their text but differ in the kind of box.
  const BoxCase cases[] = {
      {7, true, {}, ""},
      {3, true, {}, ""},  // fewer bytes than asked still counts as sent
      {0, true, {}, ""},
      {-1, false, BoxKind::Warning, kSendNotOpen},
      {-7, false, BoxKind::Error, kSendBadParam},
      {-11, false, BoxKind::Warning, kSendBadParam},
      {-12, false, {}, ""},
      {-8, false, {}, ""},
      {-5, false, {}, ""},
  };
  const QByteArray text("%^CTS\r\n");
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.code);
    backend.writeResult = c.code;
    expectBox(boxes, c);
    const size_t shownBefore = boxes.shown().size();
    EXPECT_EQ(comm.sendText(2, text, text.size()), c.result);
    EXPECT_EQ(boxes.shown().size() - shownBefore, c.kind ? 1u : 0u);
    EXPECT_EQ(backend.calls.back(), "write(2,7)");
    EXPECT_EQ(backend.written, text);
  }
}

TEST_F(SerialOperationsTest, SendStringPassesTheCountUnchanged) {
  backend.writeResult = 3;
  const QByteArray text("GL\r\nXD");
  EXPECT_TRUE(comm.sendText(4, text, 4));
  // The backend reports 3 of 4 bytes taken, and still there is just one write: sendText does not
  // send the remainder. The count 4 also cuts the 6 byte text, so "XD" does not reach the backend.
  EXPECT_EQ(backend.calls, std::vector<std::string>{"write(4,4)"});
  EXPECT_EQ(backend.written, QByteArray("GL\r\n"));
  EXPECT_EQ(text, QByteArray("GL\r\nXD"));
}

TEST_F(SerialOperationsTest, SetPortParamsCallsBaudThenIoctlWithTheModeWord) {
  struct Case {
    int speed, data, stop, parity, mode;
  };
  // The mode is the data, stop and parity codes joined into one word. The first two rows differ in
  // parity alone, and their modes 27 and 3 show that even parity adds 24.
  const Case cases[] = {
      {kB9600, kBits8, kStop1, kParityEven, 27},
      {kB9600, kBits8, kStop1, kParityNone, 3},
      {kB38400, kBits7, kStop2, kParityOdd, 14},
      {kB1200, kBits5, kStop1, kParitySpace, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    backend.calls.clear();
    EXPECT_TRUE(comm.setLineSettings(3, c.speed, c.data, c.stop, c.parity));
    // Comparing the whole list fixes the order and shows that the speed is passed twice, to baud
    // and again to ioctl.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"baud(3," + std::to_string(c.speed) + ")",
                                                       "ioctl(3," + std::to_string(c.speed) + "," +
                                                           std::to_string(c.mode) + ")"}));
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SerialOperationsTest, SetPortParamsTurnsCodesOfEitherCallIntoBoxes) {
  struct Case {
    int baud;
    int ioctl;
    bool ioctlCalled;
    BoxCase box;
  };
  const Case cases[] = {
      {0, 0, true, {0, true, {}, ""}},
      {-8, 0, false, {0, false, BoxKind::Warning, kWin32}},
      {-1, 0, false, {0, false, BoxKind::Warning, kNotOpen}},
      {-7, 0, true, {0, true, {}, ""}},
      {-5, 0, true, {0, true, {}, ""}},
      {5, 0, true, {0, true, {}, ""}},
      {0, -8, true, {0, false, BoxKind::Warning, kWin32}},
      {kSioLineRefused, 0, false, {0, false, BoxKind::Warning, kWin32}},
      {0, kSioLineRefused, true, {0, false, BoxKind::Warning, kWin32}},
      {0, -1, true, {0, false, BoxKind::Warning, kNotOpen}},
      {0, -7, true, {0, false, {}, ""}},
      {-7, -12, true, {0, false, {}, ""}},
      {0, 1, true, {0, false, {}, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "baud " << c.baud << ", ioctl " << c.ioctl);
    backend.calls.clear();
    backend.baudResult = c.baud;
    backend.ioctlResult = c.ioctl;
    expectBox(boxes, c.box);
    const size_t shownBefore = boxes.shown().size();
    EXPECT_EQ(comm.setLineSettings(1, kB4800, kBits8, kStop1, kParityOdd), c.box.result);
    EXPECT_EQ(boxes.shown().size() - shownBefore, c.box.kind ? 1u : 0u);
    EXPECT_EQ(backend.calls.size(), c.ioctlCalled ? 2u : 1u);
  }
}

TEST_F(SerialOperationsTest, ReceiveStringLeavesTheTextWhenNothingCanBeRead) {
  for (const int queued : {0, -1, -8}) {
    SCOPED_TRACE(queued);
    backend.calls.clear();
    backend.iqueueResult = queued;
    // These bytes contradict the scripted queue result on purpose. A receiveText that read
    // regardless would return "stale" and add a read to the recorded calls.
    backend.waiting = "stale";
    QByteArray text;
    comm.receiveText(6, text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(backend.calls, std::vector<std::string>{"iqueue(6)"});
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SerialOperationsTest, ReceiveStringKeepsEveryByteInOrder) {
  QByteArray large(3000, '\0');
  // The pattern repeats after 251 bytes, which does not divide 1025. The second buffer load
  // therefore starts with 1025 % 251 = 21 and not with 0, so a lost, repeated or swapped load
  // changes the result.
  for (int i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  struct Case {
    const char* name;
    QByteArray waiting;
    std::deque<QByteArray> arrivals;
    QByteArray expected;
  };
  // The first row gives its length of 5 explicitly, because a plain literal would end at the zero
  // byte. In the third row the queue holds 5 bytes at the start, and "OK\r" and "\n" follow after
  // the first and second read, so reading just the amount first reported would lose them.
  const Case cases[] = {
      {"a zero byte counts", QByteArray("OK\0\r\n", 5), {}, QByteArray("OK\0\r\n", 5)},
      {"more than the buffer holds", large, {}, large},
      {"bytes that come between reads", "COMIS", {"OK\r", "\n"}, "COMISOK\r\n"},
      {"arrivals beyond the buffer",
       large.left(1025),
       {large.mid(1025, 2000), large.mid(3025)},
       large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.readLengths.clear();
    backend.iqueueResult.reset();
    backend.waiting = c.waiting;
    backend.arrivals = c.arrivals;
    QByteArray text;
    comm.receiveText(1, text);
    EXPECT_EQ(text, c.expected);
    EXPECT_TRUE(backend.waiting.isEmpty());
    // The scripted read caps its copy by itself, so a length beyond the buffer would do no visible
    // harm there. It has to be checked from the recorded lengths.
    for (const int len : backend.readLengths) EXPECT_LE(len, kBufferSize);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SerialOperationsTest, ReceiveStringStopsAtAFailedRead) {
  struct Case {
    const char* name;
    std::deque<std::optional<int>> script;
    QByteArray expected;
    size_t reads;
  };
  // In the first row the read fails at once, and the text stays empty although 3 bytes wait. In
  // the second, the first read moves "xyz" and "more" joins the queue; the next read returns -1,
  // so "xyz" is kept and "more" is not fetched.
  const Case cases[] = {
      {"first read fails", {-8}, "", 1},
      {"second read fails", {std::nullopt, -1}, "xyz", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.readLengths.clear();
    // The queue is filled again for each row, because a failed read leaves its bytes behind and
    // they would run into the next row.
    backend.waiting = "xyz";
    backend.arrivals = {"more"};
    backend.readScript = c.script;
    QByteArray text;
    comm.receiveText(1, text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(backend.readLengths.size(), c.reads);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
