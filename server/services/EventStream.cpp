/*
 * Sends server-sent-event text over one socket while a one-byte read watches for the peer closing
 * and a timer writes keep-alives. Once started, everything but the byte count is touched on the
 * strand: Send and Close post to it, WriteNext chains one write after another, and Finish ends the
 * stream from whichever path gets there first. The count is atomic because Send checks it on the
 * caller's thread, before posting.
 */
#include "EventStream.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace net = boost::asio;

EventStream::EventStream(Socket socket, std::shared_ptr<void> hold)
    : socket_(std::move(socket)),
      strand_(socket_.get_executor()),
      keepAlive_(strand_),
      hold_(std::move(hold)) {
  boost::system::error_code ignored;
  socket_.set_option(Socket::send_buffer_size(kSendBufferBytes), ignored);
}

void EventStream::Start(std::function<void()> onClose, std::function<void()> onDrained) {
  // The pending read and the timer each hold a shared pointer, so the stream lives on without an
  // outside owner until Finish ends both. The object must already be owned by a shared_ptr here.
  net::dispatch(strand_, [self = shared_from_this(), onClose = std::move(onClose),
                          onDrained = std::move(onDrained)]() mutable {
    self->onClose_ = std::move(onClose);
    self->onDrained_ = std::move(onDrained);
    // The peer sends nothing on a stream; a completed read means it closed (or misbehaves).
    self->socket_.async_read_some(
        net::buffer(&self->readByte_, 1),
        net::bind_executor(self->strand_,
                           [self](boost::system::error_code, std::size_t) { self->Finish(); }));
    self->KeepAlive();
  });
}

void EventStream::Send(std::string text, SentHandler sent) {
  const std::size_t size = text.size();
  // The count includes the write in flight. With 60000 bytes waiting, a Send of 6000 makes 66000,
  // over 65536, and is refused; a total of exactly 65536 still passes.
  if (queuedBytes_.fetch_add(size) + size > kMaxQueuedBytes) {
    // The reader fell behind: drop it rather than hold its backlog.
    queuedBytes_.fetch_sub(size);
    if (sent) sent(false);
    return Close();
  }
  // Posting rather than dispatching keeps a Send made inside a sent or drained handler from
  // changing the queue while WriteNext or Finish is working on it.
  net::post(strand_,
            [self = shared_from_this(), text = std::move(text), sent = std::move(sent)]() mutable {
              if (self->closed_) {
                self->queuedBytes_.fetch_sub(text.size());
                if (sent) sent(false);
                return;
              }
              self->queue_.emplace_back(std::move(text), std::move(sent));
              if (!self->writing_) self->WriteNext();
            });
}

void EventStream::Close() {
  net::post(strand_, [self = shared_from_this()] { self->Finish(); });
}

void EventStream::WriteNext() {
  if (queue_.empty() || closed_) {
    writing_ = false;
    if (!closed_ && onDrained_) onDrained_();
    return;
  }
  writing_ = true;
  // The buffer points into the deque's front string. Adding or removing at the back leaves that
  // element where it is, so it stays valid while the write runs.
  net::async_write(socket_, net::buffer(queue_.front().first),
                   net::bind_executor(strand_, [self = shared_from_this()](
                                                   boost::system::error_code ec, std::size_t) {
                     auto sent = std::move(self->queue_.front().second);
                     self->queuedBytes_.fetch_sub(self->queue_.front().first.size());
                     self->queue_.pop_front();
                     if (sent) sent(!ec);
                     if (ec || self->closed_) {
                       self->writing_ = false;
                       self->Finish();
                       return;
                     }
                     self->WriteNext();
                   }));
}

void EventStream::KeepAlive() {
  keepAlive_.expires_after(std::chrono::seconds(api::kPushKeepAliveSeconds));
  keepAlive_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
    if (ec || self->closed_) return;
    self->Send(": keep-alive\n\n");
    self->KeepAlive();
  });
}

void EventStream::Finish() {
  if (closed_) return;
  // Set before anything else, so a second call returns at once. Cancelling the timer and closing
  // the socket then complete the pending handlers, which let go of their shared pointers.
  closed_ = true;
  keepAlive_.cancel();
  boost::system::error_code ignored;
  socket_.shutdown(Socket::shutdown_both, ignored);
  socket_.close(ignored);
  // Writes still queued will never go out: tell their senders. A write in flight keeps its
  // buffer until its completion handler runs (with the error of the closed socket).
  while (queue_.size() > (writing_ ? 1u : 0u)) {
    auto sent = std::move(queue_.back().second);
    queuedBytes_.fetch_sub(queue_.back().first.size());
    queue_.pop_back();
    if (sent) sent(false);
  }
  onDrained_ = nullptr;
  hold_.reset();
  if (onClose_) std::exchange(onClose_, nullptr)();
}

}  // namespace ra::services
