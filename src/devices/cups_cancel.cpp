// Cancelling given-up CUPS jobs in the background.
#include "devices/cups_cancel.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace vma::platform {

namespace {

constexpr int kConnectMs = 5000;
// How long Stop waits for the worker before letting it go.
constexpr int kEndMs = 2000;
constexpr const char* kJobTitle = "Velmor Accounting";

// A missing attribute gives an empty string, and IPP_TAG_ZERO accepts a value of whatever type.
std::string StringOf(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
  return text ? text : "";
}

// A job is ours when its job-uuid is the one kept; where none was kept,
// when it has the program's title and the user's name.
bool Ours(ipp_t* job, const LeftJob& left) {
  if (!left.uuid.empty()) return StringOf(job, "job-uuid") == left.uuid;
  return StringOf(job, "job-name") == kJobTitle && StringOf(job, "job-originating-user-name") == cupsUser();
}

// The caller hands the result to cupsDoRequest, which frees it, so requests are not deleted here;
// the responses are, by Cancel.
ipp_t* Request(ipp_op_t operation, const LeftJob& job) {
  ipp_t* request = ippNewRequest(operation);
  const std::string uri = "ipp://localhost/printers/" + job.queue;
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", int(job.id));
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// Asks about the job first and cancels only one that is ours and still open. Settled means there
// is nothing more to do, Unanswered that the worker should try again.
CancelOutcome Cancel(http_t* http, const LeftJob& left) {
  ipp_t* ask = Request(IPP_OP_GET_JOB_ATTRIBUTES, left);
  const char* wanted[] = {"job-state", "job-uuid", "job-name", "job-originating-user-name"};
  ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  ipp_t* job = cupsDoRequest(http, ask, "/");
  if (job == nullptr) return CancelOutcome::Unanswered;
  const ipp_status_t status = ippGetStatusCode(job);
  ipp_attribute_t* state = ippFindAttribute(job, "job-state", IPP_TAG_ENUM);
  // Pending, held, processing and stopped are 3 to 6 and count as open; canceled, aborted and
  // completed are 7 to 9. A response without a state counts as not open.
  const bool open = state != nullptr && ippGetInteger(state, 0) < IPP_JSTATE_CANCELED;
  // Must come before ippDelete, as the strings are read out of the response.
  const bool ours = Ours(job, left);
  ippDelete(job);
  // No such job, another's, or one that has ended: nothing to cancel.
  if (status > IPP_STATUS_OK_CONFLICTING || !ours || !open) {
    // Only a server-side error (0x0500 and up) is worth another try; a client error such as
    // not-found, 0x0406, settles the job.
    return status >= IPP_STATUS_ERROR_INTERNAL ? CancelOutcome::Unanswered : CancelOutcome::Settled;
  }
  ipp_t* cancelled = cupsDoRequest(http, Request(IPP_OP_CANCEL_JOB, left), "/jobs/");
  if (cancelled == nullptr) return CancelOutcome::Unanswered;
  // Not-possible is taken as done too, since the job may have ended between the two requests.
  // Other refusals are tried again.
  const bool done = ippGetStatusCode(cancelled) <= IPP_STATUS_OK_CONFLICTING ||
                    ippGetStatusCode(cancelled) == IPP_STATUS_ERROR_NOT_POSSIBLE;
  ippDelete(cancelled);
  return done ? CancelOutcome::Settled : CancelOutcome::Unanswered;
}

}  // namespace

CancelOutcome CancelAtCups(const LeftJob& job) {
  // Each job gets a connection of its own, given up after kConnectMs, so a server that does not
  // respond costs one try a bounded wait to connect.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
  if (http == nullptr) return CancelOutcome::Unanswered;
  const CancelOutcome outcome = Cancel(http, job);
  httpClose(http);
  return outcome;
}

// Owned jointly by the canceller and its thread, so it outlives whichever goes first. The mutex
// guards every field, and changed announces new jobs, the stop request and the thread's end.
struct LeftJobCanceller::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<LeftJob> waiting, settled;
  bool stop = false;
  bool finished = false;
};

LeftJobCanceller::LeftJobCanceller(Attempt attempt) : shared_(std::make_shared<Shared>()) {
  // The thread captures the shared state and the attempt by value and never the canceller itself,
  // which may be destroyed while a detached thread is still running.
  worker_ = std::thread([shared = shared_, attempt = std::move(attempt)] {
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
      shared->changed.wait(lock, [&] { return shared->stop || !shared->waiting.empty(); });
      if (shared->stop) break;
      // The tries work on a copy with the mutex released, so Add and TakeSettled need not wait for
      // the print server.
      const std::vector<LeftJob> round = shared->waiting;
      lock.unlock();
      std::vector<LeftJob> done;
      for (const LeftJob& job : round) {
        if (attempt(job) == CancelOutcome::Settled) done.push_back(job);
      }
      lock.lock();
      for (const LeftJob& job : done) {
        // Erased one by one from the live list, because Add may have put in more jobs during the
        // round. A job being tried stays in waiting until here, which keeps Add from queueing it
        // twice.
        std::erase(shared->waiting, job);
        shared->settled.push_back(job);
      }
      if (!shared->waiting.empty()) {
        // Only a stop cuts this pause short; a job added meanwhile is tried when the pause is
        // over, together with those left.
        shared->changed.wait_for(lock, std::chrono::milliseconds(kRetryMs), [&] { return shared->stop; });
      }
    }
    shared->finished = true;
    shared->changed.notify_all();
  });
}

LeftJobCanceller::~LeftJobCanceller() { Stop(); }

void LeftJobCanceller::Add(const LeftJob& job) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (std::find(shared_->waiting.begin(), shared_->waiting.end(), job) == shared_->waiting.end()) {
    shared_->waiting.push_back(job);
  }
  shared_->changed.notify_all();
}

std::vector<LeftJob> LeftJobCanceller::TakeSettled() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  // The list is emptied as it is handed over, so each settled entry is reported once.
  return std::exchange(shared_->settled, {});
}

void LeftJobCanceller::Stop() {
  // After a join or a detach the thread is no longer joinable, so the destructor may follow an
  // explicit Stop. Jobs still waiting at that point are not reported as settled.
  if (!worker_.joinable()) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->stop = true;
  shared_->changed.notify_all();
  // A try under way may wait on a server for a while: the thread then ends
  // on its own, keeping what it shares.
  const bool ended = shared_->changed.wait_for(lock, std::chrono::milliseconds(kEndMs), [this] { return shared_->finished; });
  lock.unlock();
  if (ended) {
    worker_.join();
  } else {
    // Destroying a std::thread that is still joinable would terminate the program, so a slow one
    // has to be detached.
    worker_.detach();
  }
}

}  // namespace vma::platform
