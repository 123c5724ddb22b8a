// SPDX-License-Identifier: MIT
// Start-up as a user meets it on an X display: from starting a program to
// the window manager mapping its window, for the real program and for a
// plain Qt program with the same controls, by turns, so that the machine's
// drift hits both alike; with the CPU the program (all its threads) had used
// by then. Run it on an X display with a window manager, such as the one
// scripts/on-xvfb.sh starts.
// Usage: bench_startup PROGRAM PLAIN_PROGRAM [rounds]   (default 30)
#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The CPU time of every thread of a process so far: schedstat's first field
// is a thread's time on a CPU, in nanoseconds.
double ProcessCpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ms = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (stat >> ns)
                ms += ns / 1e6;
        }
        closedir(dir);
    }
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Start {
    double wallMs = 0;
    double cpuMs = 0;
};

// What the X server has sent so far, dropped.
void Drain(xcb_connection_t* x)
{
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(x))
        free(event);
}

// Starts program and waits, 30 s at most, for a top-level window to be
// mapped; then ends it.
bool StartOnce(xcb_connection_t* x, const char* program, Start& start)
{
    Drain(x);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const double began = NowMs();
    const int spawned = posix_spawn(&pid, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;

    bool mapped = false;
    pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
    while (!mapped && NowMs() - began < 30000) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            poll(&wait, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect) {
            start.wallMs = NowMs() - began;
            start.cpuMs = ProcessCpuMs(pid);
            mapped = true;
        }
        free(event);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return mapped;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM PLAIN_PROGRAM [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = argc >= 4 ? std::max(3, std::atoi(argv[3])) : 30;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // Told of every window mapped on the screen: with a window manager, its
    // frame around the program's window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<double> wall[2], cpu[2];
    for (int round = 0; round < rounds; ++round)
        for (int kind = 0; kind < 2; ++kind) {
            Start start;
            if (!StartOnce(x, argv[1 + kind], start)) {
                std::fprintf(stderr, "%s: no window mapped\n", argv[1 + kind]);
                return 1;
            }
            wall[kind].push_back(start.wallMs);
            cpu[kind].push_back(start.cpuMs);
        }
    xcb_disconnect(x);

    std::printf("Start-up to the first mapped window, %d starts of each by turns; medians.\n\n", rounds);
    std::printf("| %-20s | %10s | %10s | %6s |\n", "measure", "program", "plain Qt", "ratio");
    std::printf("|----------------------|------------|------------|--------|\n");
    const double ourWall = Median(wall[0]), plainWall = Median(wall[1]);
    const double ourCpu = Median(cpu[0]), plainCpu = Median(cpu[1]);
    std::printf("| %-20s | %10.2f | %10.2f | %6.2f |\n", "ms wall", ourWall, plainWall, ourWall / plainWall);
    std::printf("| %-20s | %10.2f | %10.2f | %6.2f |\n", "ms CPU", ourCpu, plainCpu, ourCpu / plainCpu);
    return 0;
}
