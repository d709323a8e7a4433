/*
 * Implements the log file interface on Windows handles, with the same results as the POSIX form.
 * systemLogFiles() hands out the one opener; its open() returns an object that owns its handle
 * until destroyed, while identityOf() and createNew() close theirs before returning. Reads and
 * appends carry their own position in an OVERLAPPED, so they don't depend on where truncate() left
 * the file pointer. Paths pass through widePath(), and failures become UTF-8 text through
 * errorText().
 */
#include <windows.h>

#include <algorithm>

#include "line/LogFiles.h"

namespace production {

namespace {

// Turns a system error code into one line of UTF-8. System texts end in a full stop and a line
// break, which are cut so the text can stand inside a longer message: "Access is denied.\r\n"
// becomes "Access is denied". A code without any text gives "system error " and its number.
std::string errorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence the
  // cast of a pointer's address. LocalFree() below releases it, and accepts null when both
  // attempts failed.
  const auto format = [&](DWORD language) {
    return FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  };
  // The program's other messages are English; a system without English texts gives its own.
  DWORD length = format(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (length == 0) length = format(0);
  std::string text;
  if (length > 0) {
    // The first call only measures, the second converts. The length is passed explicitly, so no
    // terminating null is counted or written.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    text.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes, nullptr,
                        nullptr);
  }
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "system error " + std::to_string(code) : text;
}

// Must run before another system call replaces the thread's last error.
std::string lastError() {
  return errorText(GetLastError());
}

// Paths are UTF-8 everywhere in the program; Windows takes them as UTF-16.
std::wstring widePath(const std::string& path) {
  // Measured first, then converted into a string of exactly that size; an empty path gives an
  // empty string.
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), count);
  return wide;
}

// A missing folder on the way counts as a missing file, as ENOENT does on POSIX.
bool isMissing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// The file index comes in two 32-bit halves. The high one is widened before the shift, since
// shifting a 32-bit value by 32 is undefined: high 1 and low 2 give 4294967298.
FileIdentity identityOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Shared for reading, writing and deleting, so an editor can still save or replace the
// log while the run holds it open, as it can on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// With atEnd, each chunk goes to wherever the file ends at that moment. Without it, writing
// follows the handle's file pointer, which starts at 0 in a newly created file and advances with
// each chunk.
bool writeAll(HANDLE file, const std::string& text, bool atEnd, std::string* error) {
  std::size_t done = 0;
  while (done < text.size()) {
    OVERLAPPED at = {};
    if (atEnd) {
      // Both offsets all ones: the write goes to the file's end, as O_APPEND does.
      at.Offset = 0xFFFFFFFF;
      at.OffsetHigh = 0xFFFFFFFF;
    }
    DWORD written = 0;
    // The size is limited before it is narrowed to a DWORD, so a text over 4 GiB cannot wrap to a
    // wrong count. A text of 2,621,440 bytes goes out as 1,048,576, again 1,048,576, then 524,288.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
    if (!WriteFile(file, text.data() + done, chunk, &written, atEnd ? &at : nullptr)) {
      *error = lastError();
      return false;
    }
    // Success with nothing written would otherwise repeat forever.
    if (written == 0) {
      *error = "nothing could be written";
      return false;
    }
    done += written;
  }
  return true;
}

class WindowsLogFile final : public LogFile {
 public:
  explicit WindowsLogFile(HANDLE file) : file_(file) {}
  ~WindowsLogFile() override { CloseHandle(file_); }

  std::optional<int64_t> size(std::string* error) override {
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file_, &size)) return static_cast<int64_t>(size.QuadPart);
    *error = lastError();
    return std::nullopt;
  }

  // Returns true with a shorter out when the file ends before count bytes, so callers must look at
  // out's size.
  bool readAt(int64_t offset, std::size_t count, std::string* out, std::string* error) override {
    out->assign(count, '\0');
    std::size_t done = 0;
    while (done < count) {
      OVERLAPPED at = {};
      // The 64-bit position is split into two halves: 4294967301 becomes OffsetHigh 1 and Offset
      // 5.
      const uint64_t position = static_cast<uint64_t>(offset) + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD read = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1 << 20));
      if (!ReadFile(file_, out->data() + done, chunk, &read, &at)) {
        // A read that starts at or past the end, given a position, fails with this code instead of
        // returning zero bytes; here it is just the end of the data.
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        *error = lastError();
        return false;
      }
      if (read == 0) break;
      done += read;
    }
    out->resize(done);
    return true;
  }

  bool append(const std::string& text, std::string* error) override {
    return writeAll(file_, text, true, error);
  }

  bool truncate(int64_t length, std::string* error) override {
    LARGE_INTEGER position = {};
    position.QuadPart = length;
    // SetEndOfFile() cuts at the file pointer, so the pointer moves first, and a failed move
    // leaves the length alone.
    if (SetFilePointerEx(file_, position, nullptr, FILE_BEGIN) && SetEndOfFile(file_)) return true;
    *error = lastError();
    return false;
  }

  // FlushFileBuffers() needs a handle with write access, which open() asks for.
  bool sync(std::string* error) override {
    if (FlushFileBuffers(file_)) return true;
    *error = lastError();
    return false;
  }

  std::optional<FileIdentity> identity(std::string* error) override {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileInformationByHandle(file_, &info)) return identityOfInfo(info);
    *error = lastError();
    return std::nullopt;
  }

  // A deleted file can linger as pending while handles to it are open, so that state counts as
  // deleted as well as having no links left. A failed query answers false.
  bool deleted() override {
    FILE_STANDARD_INFO info = {};
    return GetFileInformationByHandleEx(file_, FileStandardInfo, &info, sizeof info) &&
           (info.DeletePending || info.NumberOfLinks == 0);
  }

 private:
  HANDLE file_;
};

class WindowsLogFiles final : public LogFiles {
 public:
  // OPEN_ALWAYS creates a missing file and opens an existing one with its contents kept.
  std::unique_ptr<LogFile> open(const std::string& path, std::string* error) override {
    // A null security descriptor: the handle is not inherited by child processes.
    const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      *error = lastError();
      return nullptr;
    }
    return std::make_unique<WindowsLogFile>(file);
  }

  std::optional<FileIdentity> identityOf(const std::string& path, bool* missing,
                                         std::string* error) override {
    *missing = false;
    // No access asked: enough to read the file's information, and it works on a directory.
    const HANDLE file = CreateFileW(widePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // Kept in a variable because both the missing flag and the text need it, and later calls may
      // replace it.
      const DWORD code = GetLastError();
      *missing = isMissing(code);
      *error = errorText(code);
      return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = GetFileInformationByHandle(file, &info);
    // The text is taken before CloseHandle(), which may change the last error.
    if (!known) *error = lastError();
    CloseHandle(file);
    if (!known) return std::nullopt;
    return identityOfInfo(info);
  }

  // CREATE_NEW fails if the path is taken, so checking and creating are one step. Others may read
  // the file while it is being written, but not write to it. True means the text was also flushed.
  bool createNew(const std::string& path, const std::string& text, bool* exists,
                 std::string* error) override {
    const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      *exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
      *error = errorText(code);
      return false;
    }
    *exists = false;
    // This handle is new and its pointer is at 0, so plain sequential writing is enough.
    bool done = writeAll(file, text, false, error);
    if (done && !FlushFileBuffers(file)) {
      *error = lastError();
      done = false;
    }
    CloseHandle(file);
    return done;
  }
};

}  // namespace

LogFiles& systemLogFiles() {
  static WindowsLogFiles files;
  return files;
}

}  // namespace production
