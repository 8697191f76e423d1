// A print job for a CUPS queue: submitted and followed through libcups on a
// thread of its own.
#include "devices/cups_queue.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "devices/text_job.h"
#include "machine/clock.h"

namespace vma::platform {

namespace {

constexpr const char* kJobTitle = "Velmor Accounting";
// How often a submitted job's state is asked for.
constexpr int kFollowMs = 200;
constexpr size_t kWriteChunk = 65536;
// How long a job given up may take to end its talk with the server before
// the port stops waiting for it.
constexpr int kEndMs = 2000;
// Hundredths of a millimetre in a point.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string LastError() { return cupsLastErrorString() ? cupsLastErrorString() : ""; }

// Cancelled now, or ended before it could be.
bool Cancelled(ipp_status_t status) { return status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_POSSIBLE; }

// What the queue says of itself.
struct QueueState {
  int state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::string message;
  bool pageKnown = false;
  PageArea page;  // its default page: what a job without a media option gets
};

int CollectionInteger(ipp_t* collection, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  return a ? ippGetInteger(a, 0) : -1;
}

// media-col-default: the size and margins in hundredths of a millimetre.
bool ReadPage(ipp_attribute_t* attribute, PageArea* page) {
  ipp_t* media = ippGetCollection(attribute, 0);
  ipp_attribute_t* sizeAttribute = media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
  ipp_t* size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
  if (size == nullptr) return false;
  const int values[6] = {CollectionInteger(size, "x-dimension"),         CollectionInteger(size, "y-dimension"),
                         CollectionInteger(media, "media-left-margin"),  CollectionInteger(media, "media-right-margin"),
                         CollectionInteger(media, "media-top-margin"),   CollectionInteger(media, "media-bottom-margin")};
  if (values[0] <= 0 || values[1] <= 0) return false;
  double* fields[6] = {&page->width, &page->length, &page->left, &page->right, &page->top, &page->bottom};
  for (int i = 0; i < 6; ++i) *fields[i] = std::max(values[i], 0) * kPointsPerHundredthMm;
  return true;
}

// Some attributes of the queue, or of one of its jobs (jobId > 0); nullptr
// when the server did not answer.
ipp_t* Ask(http_t* http, ipp_op_t operation, const std::string& uri, int jobId,
           const std::vector<const char*>& wanted) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  if (jobId > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(wanted.size()), nullptr,
                wanted.data());
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (response != nullptr && ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return nullptr;
  }
  return response;
}

std::string TextOf(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_TEXT);
  const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
  return text ? text : "";
}

int EnumOf(ipp_t* response, const char* name, int otherwise) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ENUM);
  return a ? ippGetInteger(a, 0) : otherwise;
}

bool AskQueue(http_t* http, const std::string& uri, QueueState* out) {
  ipp_t* response = Ask(http, IPP_OP_GET_PRINTER_ATTRIBUTES, uri, 0,
                        {"printer-state", "printer-state-message", "printer-is-accepting-jobs", "media-col-default"});
  if (response == nullptr) return false;
  out->state = EnumOf(response, "printer-state", IPP_PSTATE_IDLE);
  out->message = TextOf(response, "printer-state-message");
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    out->accepting = ippGetBoolean(a, 0) != 0;
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
    out->pageKnown = ReadPage(a, &out->page);
  }
  ippDelete(response);
  return true;
}

struct JobStatus {
  int state = IPP_JSTATE_PENDING;
  std::string message;
  std::string uuid;
};

bool AskJob(http_t* http, const std::string& uri, int jobId, JobStatus* out) {
  ipp_t* response =
      Ask(http, IPP_OP_GET_JOB_ATTRIBUTES, uri, jobId, {"job-state", "job-state-message", "job-uuid"});
  if (response == nullptr) return false;
  out->state = EnumOf(response, "job-state", IPP_JSTATE_PENDING);
  out->message = TextOf(response, "job-state-message");
  ipp_attribute_t* uuid = ippFindAttribute(response, "job-uuid", IPP_TAG_URI);
  if (uuid && ippGetString(uuid, 0, nullptr)) out->uuid = ippGetString(uuid, 0, nullptr);
  ippDelete(response);
  return true;
}

// The destination's default page, where the queue itself said none; US
// Letter with the usual margins where neither says.
PageArea DefaultPage(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  PageArea area;
  cups_size_t size;
  if (info != nullptr && cupsGetDestMediaDefault(http, dest, info, 0, &size) && size.width > 0 && size.length > 0) {
    area.width = size.width * kPointsPerHundredthMm;
    area.length = size.length * kPointsPerHundredthMm;
    area.left = size.left * kPointsPerHundredthMm;
    area.right = size.right * kPointsPerHundredthMm;
    area.top = size.top * kPointsPerHundredthMm;
    area.bottom = size.bottom * kPointsPerHundredthMm;
  }
  return area;
}

}  // namespace

struct CupsQueueJob::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  JobState state = JobState::Waiting;
  std::string problem;
  bool stop = false;      // the port gave the job up
  bool finished = false;  // the thread has ended
  int wake[2] = {-1, -1};
  // The job at the queue, once it has one: what a cancel needs.
  LeftJob job;
  bool sent = false;     // its document is on its way: it may print
  bool settled = false;  // it has ended at the queue, or was cancelled there
  // When the server last answered, and what libcups said when it did not.
  int64_t answeredMs = SteadyMillis();
  std::string lastError;

  Shared() {
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  }
  ~Shared() {
    for (int fd : wake)
      if (fd >= 0) close(fd);
  }
  void Set(JobState s, const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex);
    if (state != JobState::Waiting) return;
    state = s;
    problem = why;
    const char c = 1;
    if (wake[1] >= 0 && write(wake[1], &c, 1) < 0) {
    }
  }
  // Waits a while; true when the job has been given up meanwhile.
  bool Pause(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stop; });
    return stop;
  }
  bool Stopped() {
    std::lock_guard<std::mutex> lock(mutex);
    return stop;
  }
  // The server answered (true), or did not and libcups says why.
  bool Answered(bool answered) {
    std::lock_guard<std::mutex> lock(mutex);
    if (answered) {
      answeredMs = SteadyMillis();
    } else {
      lastError = LastError();
    }
    return answered;
  }
  template <typename F>
  void Note(F&& f) {
    std::lock_guard<std::mutex> lock(mutex);
    f();
  }
};

namespace {

// The thread's whole talk with the server for one job.
class Submission {
 public:
  Submission(std::shared_ptr<CupsQueueJob::Shared> shared, std::string queue)
      : shared_(std::move(shared)), queue_(std::move(queue)) {}
  ~Submission() {
    // A job given up or failed is taken back; one the server did not let
    // go of is left for the port to cancel later.
    if (jobId_ > 0 && !ended_) ended_ = Cancelled(cupsCancelDestJob(http_, dest_, jobId_));
    if (ended_) shared_->Note([this] { shared_->settled = true; });
    cupsFreeDestInfo(info_);
    if (dest_) cupsFreeDests(1, dest_);
    if (http_) httpClose(http_);
  }

  void Run(const std::string& bytes, const PrinterCodes& codes, const std::vector<size_t>& breaks) {
    QueueState queue;
    if (!Connect() || !CheckQueue(&queue)) return;
    // The job takes the queue's own default page, and is laid out for it.
    const PageArea page = queue.pageKnown ? queue.page : DefaultPage(http_, dest_, info_);
    const TextJob text = MakeTextJob(bytes, codes, breaks);
    if (text.pages.empty()) return Done();  // only printer codes: nothing to print
    const FittedText fitted = FitText(text, page);
    if (!Submit(JoinPages(fitted.pages), fitted.layout) || shared_->Stopped()) return;
    Follow();
  }

 private:
  void Fail(const std::string& why, const std::string& detail = "") {
    shared_->Set(JobState::Failed, detail.empty() ? why : why + "\n" + detail);
  }
  void Done() {
    ended_ = true;
    shared_->Set(JobState::Done, "");
  }
  std::string Named() const { return queue_.empty() ? "the default CUPS queue" : "CUPS queue " + queue_; }
  bool Answered(bool answered) { return shared_->Answered(answered); }

  bool Connect() {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (!Answered(http_ != nullptr)) {
      Fail("CUPS cannot be reached", LastError());
      return false;
    }
    dest_ = cupsGetNamedDest(http_, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
    if (dest_ == nullptr) {
      Fail(queue_.empty() ? "CUPS has no default queue" : "no CUPS queue named " + queue_);
      return false;
    }
    queue_ = dest_->name;
    const char* uri = cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
    uri_ = uri ? uri : "ipp://localhost/printers/" + queue_;
    info_ = cupsCopyDestInfo(http_, dest_);
    return true;
  }

  bool CheckQueue(QueueState* queue) {
    QueueState& state = *queue;
    if (!Answered(AskQueue(http_, uri_, &state))) {
      Fail(Named() + " does not answer", LastError());
      return false;
    }
    if (state.state == IPP_PSTATE_STOPPED) {
      Fail(Named() + " is stopped", state.message);
      return false;
    }
    if (!state.accepting) {
      Fail(Named() + " takes no jobs", state.message);
      return false;
    }
    return true;
  }

  bool Create(cups_option_t* options, int count) {
    const ipp_status_t created = cupsCreateDestJob(http_, dest_, info_, &jobId_, kJobTitle, count, options);
    if (created > IPP_STATUS_OK_CONFLICTING || jobId_ <= 0) {
      Answered(created != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && created != IPP_STATUS_ERROR_INTERNAL);
      jobId_ = 0;
      Fail(Named() + " refused the job", LastError());
      return false;
    }
    Answered(true);
    // Its job-uuid tells it from a job that takes its id later (a cupsd
    // whose spool was lost numbers its jobs again).
    JobStatus status;
    AskJob(http_, uri_, jobId_, &status);
    shared_->Note([&] {
      shared_->job = {uint32_t(jobId_), status.uuid, queue_};
      shared_->sent = true;
    });
    return true;
  }

  bool Submit(const std::string& text, const TextLayout& layout) {
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("cpi", Number(layout.cpi).c_str(), count, &options);
    count = cupsAddOption("lpi", Number(layout.lpi).c_str(), count, &options);
    if (layout.landscape) count = cupsAddOption("orientation-requested", "4", count, &options);
    if (!Create(options, count)) {
      cupsFreeOptions(count, options);
      return false;
    }
    bool sent = cupsStartDestDocument(http_, dest_, info_, jobId_, kJobTitle, CUPS_FORMAT_TEXT, count, options, 1) ==
                HTTP_STATUS_CONTINUE;
    cupsFreeOptions(count, options);
    for (size_t at = 0; sent && at < text.size(); at += kWriteChunk) {
      if (shared_->Stopped()) return false;
      const size_t n = std::min(kWriteChunk, text.size() - at);
      sent = Answered(cupsWriteRequestData(http_, text.data() + at, n) == HTTP_STATUS_CONTINUE);
    }
    const ipp_status_t finished = cupsFinishDestDocument(http_, dest_, info_);
    if (!sent || !Answered(finished <= IPP_STATUS_OK_CONFLICTING)) {
      Fail(Named() + " did not take the job", LastError());
      return false;
    }
    return true;
  }

  // Until the job has printed, failed, or been given up. A server that
  // stops answering is the port's to tell (CupsQueueJob::Advance): the
  // job is followed on meanwhile.
  void Follow() {
    const std::string job = queue_ + "-" + std::to_string(jobId_);
    while (!shared_->Pause(kFollowMs)) {
      JobStatus status;
      // libcups connects again for the next question.
      if (!Answered(AskJob(http_, uri_, jobId_, &status))) continue;
      if (!status.uuid.empty()) shared_->Note([&] { shared_->job.uuid = status.uuid; });
      if (status.state == IPP_JSTATE_COMPLETED) return Done();
      if (status.state == IPP_JSTATE_ABORTED || status.state == IPP_JSTATE_CANCELED) {
        ended_ = true;
        return Fail("job " + job + (status.state == IPP_JSTATE_ABORTED ? " was aborted" : " was cancelled"),
                    status.message);
      }
      // A job waiting at a stopped queue is taken back, so that trying again
      // prints it once.
      QueueState queue;
      if (AskQueue(http_, uri_, &queue) && queue.state == IPP_PSTATE_STOPPED) {
        ended_ = Cancelled(cupsCancelDestJob(http_, dest_, jobId_));
        return Fail(Named() + " is stopped", queue.message);
      }
    }
  }

  std::shared_ptr<CupsQueueJob::Shared> shared_;
  std::string queue_;
  std::string uri_;
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  int jobId_ = 0;
  bool ended_ = false;  // completed, aborted or cancelled: nothing to take back
};

}  // namespace

bool IsCupsTarget(const std::string& target) { return Lower(target.substr(0, 5)) == "cups:"; }

std::string CupsQueueOf(const std::string& target) {
  std::string queue = target.substr(std::min<size_t>(5, target.size()));
  const size_t b = queue.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return queue.substr(b, queue.find_last_not_of(" \t") - b + 1);
}

CupsQueueJob::CupsQueueJob(std::string queue, std::string bytes, const PrinterCodes& codes,
                           std::vector<size_t> breaks)
    : shared_(std::make_shared<Shared>()), queue_(queue) {
  worker_ = std::thread([shared = shared_, queue = std::move(queue), bytes = std::move(bytes), codes,
                         breaks = std::move(breaks)]() {
    {
      Submission submission(shared, queue);
      submission.Run(bytes, codes, breaks);
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finished = true;
    shared->changed.notify_all();
  });
}

CupsQueueJob::~CupsQueueJob() { EndThread(true); }

JobState CupsQueueJob::Advance() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->state != JobState::Waiting) {
    silent_ = false;
    problem_ = shared_->problem;
    return shared_->state;
  }
  const int64_t now = SteadyMillis();
  // Asked again after the server's silence was told: it gets the time once more.
  if (silent_) {
    silent_ = false;
    shared_->answeredMs = now;
    return JobState::Waiting;
  }
  if (now - shared_->answeredMs < kSilenceMs) return JobState::Waiting;
  silent_ = true;
  // What failed first, then where and what libcups said of it.
  const std::string queue = shared_->job.queue.empty() ? queue_ : shared_->job.queue;
  problem_ = "CUPS gave no answer for " + std::to_string(kSilenceMs / 1000) + " seconds\n" +
             (queue.empty() ? std::string("the default queue") : "queue " + queue) +
             (shared_->lastError.empty() ? "" : ": " + shared_->lastError);
  return JobState::Failed;
}

bool CupsQueueJob::Reached() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->sent;
}

std::optional<LeftJob> CupsQueueJob::Left() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->job.id == 0 || shared_->settled) return std::nullopt;
  return shared_->job;
}

void CupsQueueJob::AddWaits(std::vector<pollfd>* fds) const {
  if (shared_->wake[0] >= 0) fds->push_back({shared_->wake[0], POLLIN, 0});
}

void CupsQueueJob::EndThread(bool cancel) {
  if (!worker_.joinable()) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  if (cancel) shared_->stop = true;
  shared_->changed.notify_all();
  // The server may be slow to answer the last call: the thread then ends
  // on its own, keeping what it shares.
  const bool ended = !cancel || shared_->changed.wait_for(lock, std::chrono::milliseconds(kEndMs),
                                                          [this] { return shared_->finished; });
  lock.unlock();
  if (ended && cancel) {
    worker_.join();
  } else {
    worker_.detach();
  }
}

void CupsQueueJob::Stop() { EndThread(true); }

// The run ends: the thread is left to end its talk with the server.
void CupsQueueJob::Leave() { EndThread(false); }

}  // namespace vma::platform
