// The screenshots' PNG encoding on a worker thread of the layer: the frame loop hands over the
// picture and goes on, and hears of the file at a later present, on its own thread.
#include "platform/screen_capture.h"
#include "platform/screen_capture_request.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace screen_capture {
namespace {

struct Job {
    RgbImage image;
    std::string path;
    std::function<void(bool)> done;
};

struct Finished {
    std::function<void(bool)> done;
    bool written;
};

// One worker takes the pictures in the order given. It starts with the first picture and, as
// the program ends, writes what it was given before it goes.
class PngWorker {
  public:
    ~PngWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void add(Job job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        wake_.notify_one();
    }

    std::vector<Finished> takeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

    bool busy() {
        std::lock_guard lock(mutex_);
        return working_ || !jobs_.empty() || !finished_.empty();
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            working_ = true;
            lock.unlock();
            bool written = writePng(job.image, job.path.c_str());
            lock.lock();
            working_ = false;
            finished_.push_back({std::move(job.done), written});
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Finished> finished_;
    bool working_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

PngWorker& worker() {
    static PngWorker pngWorker;
    return pngWorker;
}

} // namespace

void writePngLater(RgbImage image, std::string path, std::function<void(bool written)> done) {
    worker().add({std::move(image), std::move(path), std::move(done)});
}

bool pngWritesPending() {
    return worker().busy();
}

void deliverWrittenPngs() {
    for (Finished& finished : worker().takeFinished())
        if (finished.done)
            finished.done(finished.written);
}

} // namespace screen_capture
