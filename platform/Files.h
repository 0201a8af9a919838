#pragma once
#include <string>
#include <string_view>

// File helpers of the client. Writes go to a temporary name beside the target
// and are renamed over it, so a crash never leaves a half-written file.
namespace kovrane::platform {

inline constexpr long long noFile = -1;     // fileSize: the file does not exist
inline constexpr long long unreadable = -2; // fileSize: it exists, its size cannot be read

long long fileSize(const std::string& path);
bool fileExists(const std::string& path);
// What is on disk under a path now: which file, its length and when it was written. New bytes put there
// (a new file, or one renamed over the old) give another stamp; the change time is left out, as making
// a hard link or setting the access time moves it.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const std::string& path);
bool isDirectory(const std::string& path);
// Whole file as stored; empty when it cannot be opened.
std::string readWholeFile(const std::string& path);
// Writes data to a temporary file of its own beside path ("<path>.<pid>-<n>.tmp")
// and renames it over path, so two writers of one file each leave it whole.
// mode is the new file's permission bits.
bool writeFileAtomic(const std::string& path, std::string_view data, unsigned mode = 0644);
// Opens a file that does not exist yet for writing: never an existing file and
// never through a symbolic link planted at the name. The descriptor, or -1.
int createNewFile(const std::string& path, unsigned mode = 0644);
// A temporary name beside path that no other writer of this or another process
// uses: path, ".", the process id, "-", a count of this process, then suffix.
std::string temporaryName(const std::string& path, const char* suffix);
// Opens a new file under a temporaryName of path (its name in `name`), skipping names already taken.
// The descriptor, or -1.
int createTemporaryFile(const std::string& path, const char* suffix, unsigned mode, std::string& name);
// Writes all of data to fd, through interrupted and partial writes.
bool writeAll(int fd, std::string_view data);
// Whether files can be made and written in the folder: a small probe file is
// written, flushed and removed.
bool canWriteIn(const std::string& folder);
// Appends to a file (creates it).
bool appendFile(const std::string& path, std::string_view data);
bool moveFile(const std::string& from, const std::string& to);
bool deleteFile(const std::string& path);      // a missing file counts as deleted
bool copyFileIfMissing(const std::string& from, const std::string& to);
bool makeDirectories(const std::string& path);
std::string currentDirectory();                 // "." when it cannot be read
bool changeDirectory(const std::string& path);

// Removes the temporary files in folder (temporaryName's "<name>.<pid>-<n><suffix>") of processes no longer
// running: a writer that died mid-write leaves its one behind. Those of running processes stay, this one's
// too. The number removed.
int removeStaleTemporaryFiles(const std::string& folder, const char* suffix);

// An exclusive lock (flock) on an existing file or folder, held until the value goes: holders in other
// processes and threads wait. held() is false when none could be had (the path is missing); the caller
// then goes on without one.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace kovrane::platform
