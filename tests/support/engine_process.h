// Drives a built engine as a child process: lines to its standard input through a
// pipe, lines from its standard output, every read bounded by a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class EngineProcess {
public:
    // With an error_path, the engine's standard error goes to that file.
    explicit EngineProcess(const std::string& path = ENGINE_PATH, std::vector<std::string> args = {},
                           const std::string& error_path = "") {
        int in[2], out[2];
        // Close-on-exec, so that an engine started later does not hold this one's
        // input open (dup2 below clears the flag on the engine's own ends).
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (!error_path.empty()) {
                const int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (error >= 0) {
                    dup2(error, 2);
                    close(error);
                }
            }
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(path.c_str()));
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_engine_ = in[1];
        from_engine_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }

    ~EngineProcess() {
        close_input();
        if (from_engine_ >= 0) close(from_engine_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writes raw bytes (no newline added).
    bool write_raw(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(to_engine_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    bool send(const std::string& line) { return write_raw(line + "\n"); }

    void close_input() {
        if (to_engine_ >= 0) close(to_engine_);
        to_engine_ = -1;
    }

    // The next output line, or nothing when the deadline passes or output ends.
    std::optional<std::string> read_line(int timeout_ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
            if (left <= 0) return std::nullopt;
            pollfd p{from_engine_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) continue;
            char chunk[65536];
            ssize_t n = ::read(from_engine_, chunk, sizeof(chunk));
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, size_t(n));
        }
    }

    // Reads until a line satisfies the test; the lines read on the way are kept in seen.
    std::optional<std::string> read_until(const std::function<bool(const std::string&)>& test,
                                          int timeout_ms = 5000, std::vector<std::string>* seen = nullptr) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
            if (left <= 0) return std::nullopt;
            auto line = read_line(left);
            if (!line) return std::nullopt;
            if (test(*line)) return line;
            if (seen) seen->push_back(*line);
        }
    }
    std::optional<std::string> read_until_line(const std::string& exact, int timeout_ms = 5000,
                                               std::vector<std::string>* seen = nullptr) {
        return read_until([&](const std::string& l) { return l == exact; }, timeout_ms, seen);
    }
    std::optional<std::string> read_until_prefix(const std::string& prefix, int timeout_ms = 5000,
                                                 std::vector<std::string>* seen = nullptr) {
        return read_until([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout_ms, seen);
    }

    // Sends "isready" and waits for "readyok"; the lines before it are kept in seen.
    bool sync(int timeout_ms = 5000, std::vector<std::string>* seen = nullptr) {
        return send("isready") && read_until_line("readyok", timeout_ms, seen).has_value();
    }

    // Exit status once the process has ended, or nothing at the deadline.
    std::optional<int> wait_exit(int timeout_ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                return 128 + WTERMSIG(status);
            }
            usleep(2000);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    bool exited_ = false;
    std::string buffer_;
};
