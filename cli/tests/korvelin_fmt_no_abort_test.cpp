// korvelin-fmt when the system says no: threads that cannot start, memory
// that runs out, inputs that never end or wait for a writer. Each run ends
// with its summary and the right status; nothing aborts or hangs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

const std::string kSource = "program p;\nbegin x:=1 end.\n";

TEST_F(FmtDirectory, NoAbortAndNoHang) {
    Write("a.pas", kSource);
    Write("b.pas", kSource);
    Write("c.pas", "x;\n");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.pas").c_str(), 0600), 0);
    const std::string shim = "LD_PRELOAD=" + std::string(KORVELIN_FAULT_SHIM) + " ";
    const struct {
        std::string Command, Out, Err;
        int Status;
        bool Preloads;  // a shim or a memory limit, which the sanitizers' run-time cannot have
    } cases[] = {
        // No thread but the first: every file is formatted on it.
        {shim + "KORVELIN_FAULT=pthread_create:11 $FMT --check -j 4 a.pas b.pas c.pas", "a.pas\nb.pas\n",
         "korvelin-fmt: 3 files: 2 would be reformatted, 1 unchanged, 0 failed\n", 1, true},
        // A file too big for the memory fails alone.
        {"ulimit -v 600000; $FMT --check /dev/zero a.pas", "a.pas\n",
         "/dev/zero: out of memory; not formatted\n"
         "korvelin-fmt: 2 files: 1 would be reformatted, 0 unchanged, 1 failed\n", 3, true},
        {"ulimit -v 600000; $FMT /dev/zero", "", "/dev/zero: out of memory; not formatted\n", 3, true},
        // A FIFO without a writer reads as empty at once (and stays empty).
        {"$FMT --check fifo.pas c.pas", "",
         "korvelin-fmt: 2 files: 0 would be reformatted, 2 unchanged, 0 failed\n", 0, false},
    };
    for (const auto& c : cases) {
#ifdef KORVELIN_SANITIZED
        if (c.Preloads) continue;
#endif
        const ProcessResult r = Shell(c.Command);
        EXPECT_EQ(r.Out, c.Out) << c.Command;
        EXPECT_EQ(r.Err, c.Err) << c.Command;
        EXPECT_EQ(r.Status, c.Status) << c.Command;
    }
}

}  // namespace
}  // namespace korvelin::cli::testing
