/*
 * Reads and writes the 128-byte ID3v1 record at the end of a file. A read goes through
 * ReadTagFile, or ReadTagFileWithin, which runs it on another thread with a time limit.
 * ReadFileTail records which file was opened, its length and its last bytes as a FileSnapshot, and
 * ParseTag turns those bytes into box texts, a genre and a track. A save first calls MakeTag,
 * which lays the edited texts out through MakeFields and FillField and reuses the bytes read for
 * any field left unchanged. SaveTag then reopens the file and refuses if it no longer matches the
 * snapshot taken on read. Otherwise it overwrites the old tag or appends a new one, flushes it,
 * reads it back and undoes the write on any failure.
 */
#include "Id3v1.h"

#include "DetachedCall.h"
#include "PathUtil.h"
#include "PosixFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Id3Module {

const char GenreNames[] =
    "Blues|Classic Rock|Country|Dance|Disco|Funk|Grunge|Hip-Hop|Jazz|Metal|"
    "New Age|Oldies|Other|Pop|R&B|Rap|Reggae|Rock|Techno|Industrial|"
    "Alternative|Ska|Death Metal|Pranks|Soundtrack|Euro-Techno|Ambient|"
    "Trip Hop|Vocal|Jazz+Funk|Fusion|Trance|Classical|Instrumental|Acid|"
    "House|Game|Sound Clip|Gospel|Noise|Alt. Rock|Bass|Soul|Punk|Space|"
    "Meditative|Instrumental Pop|Instrumental Rock|Ethnic|Gothic|Darkwave|"
    "Techno-Industrial|Electronic|Pop-Folk|Eurodance|Dream|Southern Rock|"
    "Comedy|Cult|Gangsta Rap|Top 40|Christian Rap|Pop/Punk|Jungle|"
    "Native American|Cabaret|New Wave|Phychedelic|Rave|Showtunes|Trailer|"
    "Lo-Fi|Tribal|Acid Punk|Acid Jazz|Polka|Retro|Musical|Rock & Roll|"
    "Hard Rock|Folk|Folk/Rock|National Folk|Swing|Fast-Fusion|Bebob|Latin|"
    "Revival|Celtic|Blue Grass|Avantegarde|Gothic Rock|Progressive Rock|"
    "Psychedelic Rock|Symphonic Rock|Slow Rock|Big Band|Chorus|"
    "Easy Listening|Acoustic|Humour|Speech|Chanson|Opera|Chamber Music|"
    "Sonata|Symphony|Booty Bass|Primus|Porn Groove|Satire|Slow Jam|Club|"
    "Tango|Samba|Folklore|Ballad|Power Ballad|Rhythmic Soul|Freestyle|Duet|"
    "Punk Rock|Drum Solo|A Capella|Euro-House|Dance Hall|Goa|Drum & Bass|"
    "Club-House|Hardcore|Terror|indie|Brit Pop|Negerpunk|Polsk Punk|Beat|"
    "Christian Gangsta Rap|Heavy Metal|Black Metal|Crossover|"
    "Comteporary Christian|Christian Rock|Merengue|Salsa|Trash Metal|Anime|"
    "JPop|Synth Pop";

QStringList GenreList()
{
    // Names are split at every bar in order, so the list index is the genre byte.
    return QString::fromLatin1(GenreNames).split(QLatin1Char('|'));
}

bool IsTagHeader(QByteArrayView first3)
{
    // Only the first three bytes are compared, so a whole 128-byte tag can be passed. A view
    // shorter than three bytes is never a header.
    return first3.size() >= 3 && first3.first(3) == QByteArrayView("TAG");
}

QByteArrayView TagBytes(QByteArrayView data)
{
    // For 200 bytes of data this gives bytes 72 to 199; for 127 bytes it gives an empty view.
    return data.size() < TagSize ? QByteArrayView() : data.last(TagSize);
}

Id3Fields FieldsFromTag(QByteArrayView tag)
{
    Q_ASSERT(tag.size() == TagSize);
    Id3Fields f;
    // Copies the 125 bytes from offset 3 straight into the struct; the static_assert on its size
    // is what makes this byte-for-byte copy line up with the file.
    std::memcpy(&f, tag.data() + TitleOffset, sizeof f);
    return f;
}

QString TrimSpaces(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString BoxText(const char *bytes, int width)
{
    qsizetype to = width;
    // The end is trimmed first, so a field that is all padding leaves to at 0 and the second loop
    // never runs. For example, "Hi" followed by two NULs and a space, width 5, gives to = 2.
    while (to > 0 && (bytes[to - 1] == ' ' || bytes[to - 1] == '\0'))
        --to;
    qsizetype from = 0;
    while (from < to && (bytes[from] == ' ' || bytes[from] == '\0'))
        ++from;
    // fromLatin1 maps byte b to U+00b for every b.
    QString text = QString::fromLatin1(bytes + from, to - from);
    // Only NULs inside the kept text remain at this point; "A", NUL, "B" shows as "A B".
    text.replace(QChar(0), QLatin1Char(' '));
    return text;
}

Status FillField(char *dest, int width, const QString &text, const QString &fieldName)
{
    // A fixed-width field takes the first `width` characters, like the box it
    // comes from, which never holds more.
    const QString cut = text.left(width);
    // Starting from spaces pads short text: "Rock" in a 30-byte field becomes 4 letters and 26
    // spaces.
    QByteArray bytes(width, ' ');
    for (qsizetype i = 0; i < cut.size(); ++i) {
        const char16_t c = cut.at(i).unicode();
        // A UTF-16 unit above 0xFF has no ISO-8859-1 byte. Returning here, before the memcpy, is
        // what leaves dest untouched.
        if (c > 0xFF) {
            QString shown = cut.at(i);
            // A surrogate pair is shown as the whole character in the message; a lone high
            // surrogate at the end shows by itself.
            if (cut.at(i).isHighSurrogate() && i + 1 < cut.size())
                shown += cut.at(i + 1);
            return Error{ErrorNumber::Overflow,
                         QStringLiteral("Overflow: the %1 holds the character \"%2\", which an ID3v1 tag "
                                        "cannot store (only Western European letters fit). "
                                        "The file was not changed.")
                             .arg(fieldName, shown)};
        }
        bytes[i] = char(c);
    }
    // Exactly width bytes are copied with no terminating NUL, since the record's fields have none.
    std::memcpy(dest, bytes.constData(), size_t(width));
    return std::nullopt;
}

Status MakeFields(const TagTexts &texts, int genre, Id3Fields &out)
{
    // Fields are built in a local record, and out is assigned only after all five succeed. The
    // title-to-comment order decides which field's overflow is reported when several fail.
    Id3Fields f;
    if (Status s = FillField(f.Title, TitleWidth, texts.Title, QStringLiteral("title")))
        return s;
    if (Status s = FillField(f.Artist, ArtistWidth, texts.Artist, QStringLiteral("artist")))
        return s;
    if (Status s = FillField(f.Album, AlbumWidth, texts.Album, QStringLiteral("album")))
        return s;
    if (Status s = FillField(f.Year, YearWidth, texts.Year, QStringLiteral("year")))
        return s;
    if (Status s = FillField(f.Comment, CommentWidth, texts.Comment, QStringLiteral("comment")))
        return s;
    // Only the low eight bits are kept, so genre -1 is stored as 255.
    f.Genre = quint8(genre);
    out = f;
    return std::nullopt;
}

void ParseTag(const QString &path, QByteArrayView last128, TagFileState &state)
{
    // A tag needs exactly 128 bytes starting with "TAG"; anything else is treated as an untagged
    // file.
    state.HasTag = last128.size() == TagSize && IsTagHeader(last128);
    if (state.HasTag) {
        const Id3Fields f = FieldsFromTag(last128);
        // With comment byte 28 equal to 0 and byte 29 equal to 7, the track is 7 and the comment
        // is read from its first 28 bytes only. A zero byte 29 means no track.
        state.Track = (f.Comment[TrackCommentWidth] == 0 && f.Comment[TrackCommentWidth + 1] != 0)
            ? quint8(f.Comment[TrackCommentWidth + 1])
            : 0;
        state.Texts.Title = BoxText(f.Title, TitleWidth);
        state.Texts.Artist = BoxText(f.Artist, ArtistWidth);
        state.Texts.Album = BoxText(f.Album, AlbumWidth);
        state.Texts.Year = BoxText(f.Year, YearWidth);
        state.Texts.Comment = BoxText(f.Comment, state.Track ? TrackCommentWidth : CommentWidth);
        state.Genre = f.Genre;
        // The raw bytes are kept so that MakeTag can copy back the fields that were not edited.
        state.Tag = last128.toByteArray();
    } else {
        // The name part keeps its extension and is not trimmed.
        state.Texts = TagTexts{};
        // Without a tag, every box is empty except the title, which takes the name part of the
        // path; genre is -1 and there is no track.
        state.Texts.Title = StripPath(path);
        state.Genre = -1;
        state.Track = 0;
        state.Tag.clear();
    }
}

namespace {
Error tooShort(const QString &path, qint64 size)
{
    return Error{TooShortError,
                 QStringLiteral("%1 is too short to hold an ID3 tag: it has %2 bytes, and a tag alone takes %3.")
                     .arg(path)
                     .arg(size)
                     .arg(TagSize)};
}
Error noData(const QString &path)
{
    return Error{NoDataError, path + QStringLiteral(" does not contain any data.")};
}

int numberForErrno(int e)
{
    // ENOENT is mapped here, not left to the general mapping, so a vanished file reports
    // FileNotFound.
    return e == ENOENT ? ErrorNumber::FileNotFound : PosixFile::errorNumber(e);
}

QString errnoText(int e) { return PosixFile::errorText(e); }

using PosixFile::Fd;
using PosixFile::readAt;
using PosixFile::writeAt;

// Why a path names no file to read or write, or nothing when it does.
Status notAFile(const QString &path)
{
    // The empty path is checked before pathKind is asked about it.
    if (path.isEmpty())
        return Error{ErrorNumber::BadFileName, QStringLiteral("Bad file name: no file was given.")};
    // Folders, pipes and devices are turned away before any open, so a pipe can never block the
    // read.
    switch (pathKind(path)) {
    case PathKind::Missing:
        return Error{ErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(path)};
    case PathKind::Folder:
        return Error{ErrorNumber::FileNotFound, QStringLiteral("%1 is a folder, not a file.").arg(path)};
    case PathKind::SpecialFile:
        return Error{ErrorNumber::BadFileName, QStringLiteral("%1 is not a regular file.").arg(path)};
    case PathKind::RegularFile:
        break;
    }
    return std::nullopt;
}
} // namespace

Status ReadFileTail(const QString &path, FileSnapshot &seen)
{
    if (Status s = notAFile(path))
        return s;
    int err = 0;
    Fd file{PosixFile::openRegular(path, O_RDONLY, err)};
    if (file.fd < 0) {
        // The path is checked again at open, since it may have been replaced by a folder or a
        // special file after pathKind looked at it.
        if (err == EINVAL || err == EISDIR)
            return Error{ErrorNumber::BadFileName, QStringLiteral("%1 is not a regular file.").arg(path)};
        return Error{numberForErrno(err), QStringLiteral("Cannot open %1: %2").arg(path, errnoText(err))};
    }
    struct stat st {};
    // fstat on the open descriptor ties device, inode and length to the file actually read, not to
    // whatever the path names later.
    if (::fstat(file.fd, &st) != 0)
        return Error{ErrorNumber::DeviceIOError, QStringLiteral("Cannot read %1: %2").arg(path, errnoText(errno))};
    FileSnapshot now;
    now.Device = st.st_dev;
    now.Inode = st.st_ino;
    now.Length = st.st_size;
    // The tail is min(length, 128) bytes. A 50-byte file is read whole from offset 0; a 1000-byte
    // file is read from offset 872.
    now.Tail.resize(qsizetype(std::min<qint64>(now.Length, TagSize)));
    if (!readAt(file.fd, now.Tail.data(), now.Tail.size(), off_t(now.Length - now.Tail.size())))
        return Error{numberForErrno(errno), QStringLiteral("Cannot read %1: %2").arg(path, errnoText(errno))};
    // seen is replaced only on full success; on any failure the caller's snapshot stays as it was.
    seen = std::move(now);
    return std::nullopt;
}

Status ReadTagFile(const QString &path, TagFileState &state)
{
    FileSnapshot seen;
    if (Status s = ReadFileTail(path, seen))
        return s;
    // An empty file is reported as having no data; 1 to 127 bytes is reported as too short.
    if (seen.Length == 0)
        return noData(path);
    if (seen.Length < TagSize)
        return tooShort(path, seen.Length);
    ParseTag(path, seen.Tail, state);
    // Seen is filled here because ParseTag leaves it alone.
    state.Seen = std::move(seen);
    return std::nullopt;
}

Status ReadTagFileWithin(const QString &path, int waitMs, TagFileState &state)
{
    struct Read {
        Status result;
        TagFileState state;
    };
    // A negative wait becomes 0. The lambda captures path by value, so a read that outlives this
    // call does not use the caller's string.
    const std::optional<Read> read = callWithin<Read>(std::max(0, waitMs), [path] {
        Read r;
        r.result = ReadTagFile(path, r.state);
        return r;
    });
    // An empty result from callWithin is reported as a device that does not answer, and state
    // stays unchanged.
    if (!read)
        return Error{ErrorNumber::DeviceUnavailable, QStringLiteral("The file does not answer: %1").arg(path)};
    if (read->result)
        return read->result;
    state = read->state;
    return std::nullopt;
}

Status MakeTag(const TagFileState &read, const TagTexts &texts, int genre, QByteArray &tag)
{
    Id3Fields f;
    if (Status s = MakeFields(texts, genre, f))
        return s;
    // Three header bytes plus the 125-byte record make the 128-byte tag.
    QByteArray out = "TAG" + QByteArray(reinterpret_cast<const char *>(&f), sizeof f);
    if (read.Track) {
        // The comment's last two bytes carry the track, whatever was typed.
        if (Status s = FillField(out.data() + CommentOffset, TrackCommentWidth, texts.Comment,
                                 QStringLiteral("comment")))
            return s;
        out[CommentOffset + TrackCommentWidth] = '\0';
        out[CommentOffset + TrackCommentWidth + 1] = char(read.Track);
    }
    // Bytes are reused only from a full 128-byte tag read earlier. A field whose box text equals
    // what was read keeps its original padding, NULs included. With a track, the comment keeps
    // only 28 bytes, so the track bytes just written stay. The genre always comes from the
    // argument.
    if (read.HasTag && read.Tag.size() == TagSize) {
        const auto keep = [&](const QString &before, const QString &now, qsizetype at, int width) {
            if (before == now)
                std::memcpy(out.data() + at, read.Tag.constData() + at, size_t(width));
        };
        keep(read.Texts.Title, texts.Title, TitleOffset, TitleWidth);
        keep(read.Texts.Artist, texts.Artist, ArtistOffset, ArtistWidth);
        keep(read.Texts.Album, texts.Album, AlbumOffset, AlbumWidth);
        keep(read.Texts.Year, texts.Year, YearOffset, YearWidth);
        keep(read.Texts.Comment, texts.Comment, CommentOffset, read.Track ? TrackCommentWidth : CommentWidth);
    }
    tag = out;
    return std::nullopt;
}

Status SaveTag(const QString &path, const QByteArray &tag, const FileSnapshot &seen)
{
    Q_ASSERT(tag.size() == TagSize);
    const auto failed = [&path](int number, const QString &why, const QString &state) {
        return Error{number, QStringLiteral("Could not save %1: %2. %3").arg(path, why, state)};
    };
    const QString leftAsItWas = QStringLiteral("The file was left as it was.");
    const QString gone = QStringLiteral("the file no longer exists (it was moved or deleted after the editor "
                                        "opened it)");
    const QString nothingWritten = QStringLiteral("Nothing was written.");

    // The path kind is checked before any open, so a folder or pipe is never opened for writing.
    switch (pathKind(path)) {
    case PathKind::Missing:
        return failed(ErrorNumber::FileNotFound, gone, nothingWritten);
    case PathKind::Folder:
        return failed(ErrorNumber::PermissionDenied, QStringLiteral("it is a folder"), nothingWritten);
    case PathKind::SpecialFile:
        return failed(ErrorNumber::BadFileName, QStringLiteral("it is not a regular file"), nothingWritten);
    case PathKind::RegularFile:
        break;
    }

    // A file marked read-only stays untouched, even for a user whom the
    // system would let through; said so before the open refuses anyone else.
    struct stat st {};
    // All three write bits clear means read-only, and the file is refused. If stat fails here, the
    // open below reports why.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return failed(ErrorNumber::PermissionDenied, QStringLiteral("the file is read-only"), leftAsItWas);

    int err = 0;
    Fd file{PosixFile::openRegular(path, O_RDWR, err)};
    if (file.fd < 0) {
        if (err == ENOENT)
            return failed(ErrorNumber::FileNotFound, gone, nothingWritten);
        if (err == EINVAL || err == EISDIR)
            return failed(ErrorNumber::BadFileName, QStringLiteral("it is not a regular file"), nothingWritten);
        return failed(numberForErrno(err), errnoText(err), leftAsItWas);
    }
    if (::fstat(file.fd, &st) != 0)
        return failed(numberForErrno(errno), errnoText(errno), leftAsItWas);

    // The file opened must be the one read, unchanged: the same file (the
    // descriptor's own device and inode, so a swap after the open cannot slip
    // through), the same length and the same last bytes. Otherwise another
    // program's file or tag would get the old file's fields.
    const off_t length = st.st_size;
    const Error changed{ChangedError, path + QStringLiteral(" was changed by another program since it was "
                                                           "opened. Nothing was written.")};
    // The device and inode come from the open descriptor, so a file swapped in after the open is
    // caught here.
    if (quint64(st.st_dev) != seen.Device || quint64(st.st_ino) != seen.Inode || qint64(length) != seen.Length)
        return changed;
    char old[TagSize];
    // The tail is read right-aligned into old, so when the length is 128 or more, old[0..2] hold
    // the current header and old as a whole holds the bytes at the write position.
    const qsizetype tailSize = qsizetype(std::min<off_t>(length, TagSize));
    if (!readAt(file.fd, old + TagSize - tailSize, tailSize, length - tailSize))
        return failed(numberForErrno(errno), errnoText(errno), leftAsItWas);
    if (QByteArrayView(old + TagSize - tailSize, tailSize) != QByteArrayView(seen.Tail))
        return changed;

    // Over the tag the file holds now, or after its last byte: the decision
    // is taken on the file as it is, never on what the caller believes.
    const bool tagged = length >= TagSize && IsTagHeader(QByteArrayView(old, 3));
    // A tagged 5000-byte file is written at 4872; an untagged one at 5000, which is an append.
    const off_t at = tagged ? length - TagSize : length;

    // Puts the file back as it was: the appended bytes cut off, or the old
    // bytes that the write changed written again, and only those: a write
    // that failed before its first byte (past the file-size limit) changed
    // nothing, and writing there again would only fail the same way.
    // Returns the words that say how the file was left.
    qsizetype written = 0;
    const auto restore = [&]() -> QString {
        // Only the first written bytes of old go back, to the same offset; an append is cut back
        // to the length seen.
        const bool ok = tagged ? writeAt(file.fd, old, written, at) && ::fsync(file.fd) == 0
                               : ::ftruncate(file.fd, length) == 0;
        return ok ? leftAsItWas
                  : QStringLiteral("Putting the file back as it was failed too (%1).").arg(errnoText(errno));
    };

    // written counts the bytes that reached the file even when the write fails, which is what
    // restore relies on.
    if (!writeAt(file.fd, tag.constData(), TagSize, at, &written)) {
        const int e = errno;
        return failed(numberForErrno(e), errnoText(e), restore());
    }
    if (::fsync(file.fd) != 0) {
        const int e = errno;
        return failed(numberForErrno(e), errnoText(e), restore());
    }
    char back[TagSize];
    if (!readAt(file.fd, back, TagSize, at)) {
        const int e = errno;
        return failed(numberForErrno(e), errnoText(e), restore());
    }
    // A read-back that differs is treated as an I/O error, and the old bytes are put back.
    if (std::memcmp(back, tag.constData(), TagSize) != 0)
        return failed(ErrorNumber::DeviceIOError, QStringLiteral("the tag read back differs from the one written"),
                      restore());
    return std::nullopt;
}

} // namespace Id3Module
