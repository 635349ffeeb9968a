// A stand-in for the encoder, for tests that need its output to be exactly so. It records the
// arguments it was started with and then acts out a script.
//
// Environment:
//   VANTREL_FAKE_LOG     file to which each run appends its arguments (without the program
//                        name), one per line, followed by the line "<<<end of run>>>".
//   VANTREL_FAKE_SCRIPT  file with the script, one command per line. Without it the fake
//                        prints nothing and exits with 0.
// With the log, each conversion (a run that is no probe) also leaves a file in the folder
// "<log>.running" while it lives, and appends to "<log>.overlaps" how many such files there were
// once its own was made: the most conversions that ran at once. One that crashes or is killed
// leaves its file.
//
// Script commands (a line's first word; the rest of the line is its text):
//   print <text>      write the text to standard output and flush it, so that it reaches the
//                     reader as a piece of its own when a sleep follows
//   stderr <text>     the same on standard error
//   printfile <path>  write the bytes of a file to standard output and flush
//   sleep <ms>        wait that many milliseconds
//   touch             create the output file (the last argument), empty
//   write <seconds> [audio]
//                     write the output as a small file of the fake's own media format, that
//                     long, with a video and an audio stream (only audio with "audio")
//   copy <path>       write the bytes of that file as the output (a real media file, say)
//   encoder <path>    run that program (the real encoder) with the fake's own arguments and
//                     wait for it, its output passing through; a probe of a file not of the
//                     fake's format is handed to it as well, so the run's check meets real files
//   truncate <percent>
//                     cut the output to that share of its size, as an encoder that ends
//                     writing half-way yet exits with 0
//   create <path>     write a small file of the user's at that path, as another program might
//                     while a conversion runs
//   claim <path>      create that file, failing (a message, exit code 9) when it is there
//                     already: with `release`, shows that no two runs act out that part at once
//   release <path>    remove the file again
//   probesleep <ms>   not acted out: a probe of a file that "write" made waits that long before
//                     it answers, as a probe of a large output takes its time
//   probewaitfor <path>
//                     not acted out: a probe of a file that "write" made waits until that file
//                     exists (at most an hour), so a test can act while the output is checked
//   exit <code>       end at once with that exit code
//   crash             end abnormally (abort)
//   hang              wait an hour, as an encoder that never ends
//   waitfor <path>    wait until that file exists (at most an hour): a test lets the encoder
//                     go on once it has seen what it needs
//   burn <path>       like waitfor, but busy all the while (at most an hour): an encoder at
//                     work, whose processor time grows unless it is held still
//   child <path>      start a process of its own that writes its id into that file and then
//                     waits an hour, as a helper the encoder started and that hangs
//   readstdin         read standard input to its end and print "stdin:<bytes read>"
//   ifconverting <command>
//                     carry out the command (with its text) only in a conversion, not in a probe
//   ifinput <text> <command>
//                     carry out the command (with its text) only when the input path
//                     contains <text>, which has no blank; so one script acts differently per
//                     task of a batch
//   # ...             a comment; empty lines are skipped too
// In a text, \n \r \t \\ and \0 stand for a line feed, a carriage return, a tab, a backslash
// and a zero byte. After that, {input} stands for the argument following "-i" and {output} for
// the last argument. The script ends with exit code 0 unless it says otherwise.
//
// A probe (the arguments "-i <path>" alone, or followed by arguments that write to "-", as the
// probe that reads every packet does) of a file that "write" made is answered by the fake
// itself, as the encoder would report on such a file, without the script; so a run can check
// its outputs. Other probes act out the script, where touch, write, copy and truncate do nothing
// (a probe has no output).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string unescape(const std::string &text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n':
            result += '\n';
            break;
        case 'r':
            result += '\r';
            break;
        case 't':
            result += '\t';
            break;
        case '0':
            result += '\0';
            break;
        default:
            result += text[i];
        }
    }
    return result;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void write(std::FILE *stream, const std::string &bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

const std::string MediaMagic = "FAKEMEDIA ";

// "<seconds> video" or "<seconds> audio" when the file is of the fake's media format.
bool readFakeMedia(const std::string &path, double &seconds, bool &video)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic(MediaMagic.size(), '\0');
    if (!file.read(&magic[0], magic.size()) || magic != MediaMagic)
        return false;
    std::string kind;
    file >> seconds >> kind;
    video = kind == "video";
    return bool(file) || file.eof();
}

std::string timeCode(double seconds)
{
    const long hundredths = std::lround(seconds * 100);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%02ld", hundredths / 360000,
                  hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
    return text;
}

void reportOnFakeMedia(const std::string &path, double seconds, bool video, bool packets)
{
    std::string report = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '" + path
            + "':\n  Duration: " + timeCode(seconds) + ", start: 0.000000, bitrate: 12 kb/s\n";
    if (video)
        report += "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), "
                  "yuv420p(tv, bt709, progressive), 160x120, 10 kb/s, 25 fps\n";
    report += "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, "
              "fltp, 2 kb/s\n";
    if (packets)
        report += "Output #0, null, to 'pipe:':\nsize=N/A time=" + timeCode(seconds)
                + " bitrate=N/A speed=N/A\n";
    else
        report += "At least one output file must be specified\n";
    write(stderr, report);
}

// Marks a conversion as running for as long as it lives; see the heading.
class RunningMark
{
public:
    explicit RunningMark(const std::string &log)
    {
        namespace fs = std::filesystem;
        const fs::path folder = log + ".running";
        std::error_code error;
        fs::create_directories(folder, error);
        m_file = folder
                / (std::to_string(getpid()) + '-'
                   + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::ofstream(m_file).put('x');
        long count = 0;
        for (auto it = fs::directory_iterator(folder, error);
             !error && it != fs::directory_iterator(); it.increment(error))
            ++count;
        std::ofstream(log + ".overlaps", std::ios::app) << count << '\n';
    }
    ~RunningMark()
    {
        std::error_code error;
        std::filesystem::remove(m_file, error);
    }
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    std::filesystem::path m_file;
};

// Waits until the file at `path` exists, at most an hour; busy all the while when `busy`, so
// that a process held still shows it by its processor time.
void waitFor(const std::string &path, bool busy)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::hours(1);
    volatile unsigned long spin = 0;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until) {
        if (!busy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        for (int i = 0; i < 100000; ++i)
            spin = spin + 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);

    if (const char *log = std::getenv("VANTREL_FAKE_LOG")) {
        std::ofstream out(log, std::ios::app | std::ios::binary);
        for (const std::string &arg : args)
            out << arg << '\n';
        out << "<<<end of run>>>\n";
    }

    std::string input;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-i")
            input = args[i + 1];
    }
    const std::string output = args.empty() ? std::string() : args.back();
    const bool probe = args.size() >= 2 && args[0] == "-i" && (args.size() == 2 || output == "-");
    if (probe) {
        double seconds = 0;
        bool video = false;
        if (readFakeMedia(input, seconds, video)) {
            if (const char *scriptPath = std::getenv("VANTREL_FAKE_SCRIPT")) {
                std::ifstream script(scriptPath, std::ios::binary);
                std::string line;
                while (std::getline(script, line)) {
                    if (line.rfind("probesleep ", 0) == 0)
                        std::this_thread::sleep_for(
                                std::chrono::milliseconds(std::atol(line.c_str() + 11)));
                    if (line.rfind("probewaitfor ", 0) == 0)
                        waitFor(line.substr(13), false);
                }
            }
            reportOnFakeMedia(input, seconds, video, args.size() > 2);
            return args.size() > 2 ? 0 : 1;
        }
    }

    std::unique_ptr<RunningMark> running;
    if (const char *log = std::getenv("VANTREL_FAKE_LOG"); log && !probe)
        running = std::make_unique<RunningMark>(log);

    const char *scriptPath = std::getenv("VANTREL_FAKE_SCRIPT");
    if (!scriptPath)
        return 0;
    std::ifstream script(scriptPath, std::ios::binary);
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t blank = line.find(' ');
        std::string command = line.substr(0, blank);
        std::string text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (command == "ifconverting") {
            if (probe)
                continue;
            line = text;
            blank = line.find(' ');
            command = line.substr(0, blank);
            text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        }
        if (command == "ifinput") {
            blank = text.find(' ');
            if (blank == std::string::npos
                || input.find(text.substr(0, blank)) == std::string::npos)
                continue;
            line = text.substr(blank + 1);
            blank = line.find(' ');
            command = line.substr(0, blank);
            text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        }
        text = unescape(text);
        replaceAll(text, "{input}", input);
        replaceAll(text, "{output}", output);

        if (command == "print") {
            write(stdout, text);
        } else if (command == "stderr") {
            write(stderr, text);
        } else if (command == "printfile") {
            std::ifstream file(text, std::ios::binary);
            write(stdout, std::string(std::istreambuf_iterator<char>(file), {}));
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(text.c_str())));
        } else if (command == "touch") {
            if (!probe)
                std::ofstream(output, std::ios::binary);
        } else if (command == "write") {
            if (!probe) {
                std::ofstream file(output, std::ios::binary);
                const bool audio = text.find("audio") != std::string::npos;
                file << MediaMagic << std::atof(text.c_str()) << (audio ? " audio" : " video")
                     << '\n';
            }
        } else if (command == "copy") {
            if (!probe) {
                std::ifstream from(text, std::ios::binary);
                std::ofstream(output, std::ios::binary) << from.rdbuf();
            }
        } else if (command == "encoder") {
            // Its own arguments, each quoted for the shell as it stands.
            std::string line = "'" + text + "'";
            for (std::string arg : args) {
                replaceAll(arg, "'", "'\\''");
                line += " '" + arg + "'";
            }
            if (probe) {
                std::fflush(nullptr);
                execl("/bin/sh", "sh", "-c", ("exec " + line + " </dev/null").c_str(), nullptr);
                return 127;
            }
            const int status = std::system((line + " </dev/null").c_str());
            if (status != 0)
                return status == -1 ? 127 : WEXITSTATUS(status);
        } else if (command == "truncate") {
            if (!probe) {
                std::error_code error;
                const auto size = std::filesystem::file_size(output, error);
                if (!error)
                    std::filesystem::resize_file(output, size * std::atol(text.c_str()) / 100,
                                                 error);
            }
        } else if (command == "create") {
            std::ofstream(text, std::ios::binary) << "the user's";
        } else if (command == "claim") {
            std::FILE *claimed = std::fopen(text.c_str(), "wx");
            if (!claimed) {
                write(stderr, "fakeencoder: " + text + " is claimed by another run\n");
                return 9;
            }
            std::fclose(claimed);
        } else if (command == "release") {
            std::remove(text.c_str());
        } else if (command == "probesleep" || command == "probewaitfor") {
        } else if (command == "exit") {
            return std::atoi(text.c_str());
        } else if (command == "crash") {
            std::abort();
        } else if (command == "child") {
            if (fork() == 0) {
                // Written whole under another name first: a reader never sees half an id.
                std::ofstream(text + ".part") << getpid() << '\n';
                std::rename((text + ".part").c_str(), text.c_str());
                std::this_thread::sleep_for(std::chrono::hours(1));
                _exit(0);
            }
        } else if (command == "waitfor") {
            waitFor(text, false);
        } else if (command == "burn") {
            waitFor(text, true);
        } else if (command == "hang") {
            std::this_thread::sleep_for(std::chrono::hours(1));
        } else if (command == "readstdin") {
            const std::string all(std::istreambuf_iterator<char>(std::cin), {});
            write(stdout, "stdin:" + std::to_string(all.size()));
        } else {
            write(stderr, "fakeencoder: unknown command " + command + "\n");
            return 2;
        }
    }
    return 0;
}
