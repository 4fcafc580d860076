// A small program for the runner's tests. By its first argument:
//   record FILE ARGS...   writes the working folder and then each of ARGS into FILE,
//                         each followed by a NUL byte, and exits 0
//   fail CODE TEXT        writes TEXT to standard error and exits with CODE
//   flood                 writes far more to standard error than a message shows; exits 3
//   sleep MS              sleeps MS milliseconds and exits 0
//   crash                 dies of a signal

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "record" && argc > 2) {
        std::ofstream out(argv[2], std::ios::binary);
        out << std::filesystem::current_path().string() << '\0';
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\0';
        return 0;
    }
    if (what == "fail" && argc > 3) {
        std::cerr << "  " << argv[3] << "\n\n";
        return std::atoi(argv[2]);
    }
    if (what == "flood") {
        for (int i = 0; i < 100000; ++i)
            std::cerr << "linha de erro " << i << '\n';
        return 3;
    }
    if (what == "sleep" && argc > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (what == "crash")
        std::raise(SIGKILL);
    std::cerr << "unknown request\n";
    return 64;
}
