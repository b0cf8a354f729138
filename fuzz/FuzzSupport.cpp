#include "FuzzSupport.h"

#include "framework/qlImageApp.h"
#include "imagelib/MemFile.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/twExiv.h"
#include "platform/ProcessInfo.h"

#include <wx/init.h>
#include <wx/log.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
void Ignore(const char*) {}

// The program's messages about every rejected input would drown the fuzzer's own output.
class SilentLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

// In the program a toolkit assertion puts a box in front of the user, and the toolkit goes on
// past it into what it asserted against; here it is a finding like any crash. Without this
// the default handler symbolizes a call stack and the input is only reported as slow.
void AbortOnAssertion(const wxString& file, int line, const wxString& function,
                      const wxString& condition, const wxString& message) {
    std::fprintf(stderr, "toolkit assertion at %s:%d in %s: %s %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()),
                 static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    std::abort();
}

// The folder of the inputs that must be files; /dev/shm keeps them in memory.
std::string FuzzFolder() {
    const char* shm = "/dev/shm";
    return (::access(shm, W_OK) == 0 ? std::string(shm) : std::string("/tmp"));
}
} // namespace

// libFuzzer calls this once before the first input: the codecs in the program's order, the
// console toolkit, the metadata library and silent logs, then the target's own set-up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer toolkit;
    // The readers refuse what does not fit in an image's share of the memory; counted with the
    // machine's, the share lets through single allocations over the run's limit.
    SetImageMemoryBytes(kFuzzImageMemoryBytes);
    wxSetAssertHandler(AbortOnAssertion);
    delete wxLog::SetActiveTarget(new SilentLog);
    InitializeMetadataLibrary();
    CodecErrorHandler = Ignore;
    CodecWarningHandler = Ignore;
    qlImageApp::RegisterImageFormats();
    // Unregistered at exit as the program does, or the leak check would count the codecs.
    std::atexit(UnregisterFormatCodecs);
    PrepareFuzzTarget();
    return 0;
}

IxaFilePtr FuzzMemFile(const uint8_t* data, size_t size) {
    IxaFilePtr file = CreateMemFile();
    if (size > 0)
        file->Write(data, static_cast<int64_t>(size));
    file->Seek(0, kSeekFromStart);
    return file;
}

std::string WriteFuzzFile(const uint8_t* data, size_t size, const char* name) {
    static std::atomic<unsigned> counter{0};
    const std::string path = FuzzFolder() + "/amp-fuzz-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) {
        std::remove(path.c_str());
        return std::string();
    }
    return path;
}
