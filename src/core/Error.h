#pragma once
// A failure as the windows see it: a number and a description, returned as a
// value. Nothing in the program throws across an event handler.
#include <QString>
#include <optional>

struct Error {
    int number = 0;
    QString description;
};

// std::nullopt means the operation succeeded. A failure dropped unread is a
// failure passed off as success: the compiler points at every call that
// drops one, and a caller that means to go on regardless says so with (void).
struct [[nodiscard]] Status : std::optional<Error> {
    using std::optional<Error>::optional;
    Status(const std::optional<Error> &other) : std::optional<Error>(other) {}
};

// One number per kind of failure, the same wherever it arises, so a number
// in a message or a log always names the same kind of trouble.
namespace ErrorNumber {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIOError = 57;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int BadFileName = 64;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPropertyValue = 380;
constexpr int MediaError = 1000; // the media control's own failures
// The tag editor's own: what a tag read or save meets that no system call reports.
constexpr int TagNoData = 10000;    // the file is empty
constexpr int TagTooShort = 10001;  // the file is shorter than a tag
constexpr int TagChanged = 10002;   // another program changed the file since it was read
constexpr int IndexOutOfBounds = 35600; // a list item asked for by a place the list does not have
}
