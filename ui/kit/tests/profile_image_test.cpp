/*
 * Loads avatars through a real HTTP client from a small server on the loopback address and checks
 * which addresses are fetched, which answers are shown and what the cache keeps. The server
 * answers on its own thread, while the client advances as the test runs frames, so a test starts a
 * load and then settles before it looks at the view. The client, project address and cache are
 * static state of the image class; the fixture sets them up and resets them for each test.
 */
#include "ui/kit/profile_image.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/image/image_codec.h"
#include "engine/net/http_client.h"
#include "engine/render/effect.h"
#include "engine/testing/driver.h"

namespace vaq::ui {
namespace {

// A picture host on 127.0.0.1 that answers each path with a scripted reply (a stand-in for the
// remote sites avatars come from).
class picture_host {
 public:
  struct reply {
    int status = 200;
    std::string body;
    // Goes into the head as it is, so each header here must end in its own "\r\n".
    std::string extra_headers;
    // The wait happens on the one server thread, so it also holds up connections that come after
    // it.
    int delay_ms = 0;
  };

  // The port is left at 0, so the system picks a free one and getsockname reads it back. The
  // thread starts last, once the socket is listening and the port is known.
  picture_host() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_socket, 64);
    socklen_t length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
  }

  // The shutdown wakes a blocked accept, whose error ends serve. The join must follow, because
  // destroying a thread that is still joinable terminates the program.
  ~picture_host() {
    m_stop = true;
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_thread.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  void route(const std::string& path, reply r) {
    // The server thread looks up routes at the same time, so writing one needs the lock.
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(r);
  }
  int requests() const { return m_requests; }

 private:
  void serve() {
    while (!m_stop) {
      const int client = ::accept(m_socket, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[4096];
      // The head may arrive in several pieces, so reading goes on to the blank line that ends it,
      // or until the client closes or fails.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      ++m_requests;
      // The path stands between the first two spaces: "GET /avatar.jpg?n=5 HTTP/1.1" gives
      // "/avatar.jpg?n=5". The query is then cut off, so one route answers every n.
      const auto start = request.find(' ') + 1;
      std::string path = request.substr(start, request.find(' ', start) - start);
      path = path.substr(0, path.find('?'));
      // Answers a path that has no route.
      reply r{404, "", "", 0};
      {
        std::lock_guard lock(m_mutex);
        // The reply is copied under the lock, so the wait and the sending below run without
        // holding it.
        if (const auto it = m_routes.find(path); it != m_routes.end()) r = it->second;
      }
      if (r.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delay_ms));
      const std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                               std::to_string(r.body.size()) + "\r\nConnection: close\r\n" + r.extra_headers + "\r\n";
      const std::string answer = head + r.body;
      std::size_t sent = 0;
      while (sent < answer.size()) {
        // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a connection
        // the client has dropped into an error return; a SIGPIPE would end the test process.
        const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(client);
    }
  }

  int m_socket = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::mutex m_mutex;
  std::map<std::string, reply> m_routes;
  std::thread m_thread;
};

std::string jpeg(int width, int height) {
  vaq::engine::Image image(width, height, {200, 120, 40, 255});
  return vaq::engine::ImageCodec::encode_jpeg(image, 0.8).value;
}

class ProfileImageFixture : public ::testing::Test {
 protected:
  ProfileImageFixture() {
    // The cache is static, so pictures from an earlier test would otherwise still be counted.
    profile_image::clear_cache();
    profile_image::set_http(&http);
    profile_image::set_project_url(host.base());
    host.route("/avatar.jpg", {200, jpeg(64, 48)});
    // 2049 and 2048 pixels stand on either side of the width limit.
    host.route("/wide.jpg", {200, jpeg(2049, 8)});
    host.route("/edge.jpg", {200, jpeg(2048, 8)});
    vaq::engine::Image png(8, 8, {1, 2, 3, 255});
    host.route("/avatar.png", {200, vaq::engine::ImageCodec::encode_png(png).value});
    host.route("/huge.jpg", {200, std::string(static_cast<std::size_t>(profile_image::MAX_BODY_BYTES) + 1, 'x')});
    host.route("/moved.jpg", {302, "", "Location: /avatar.jpg\r\n"});
    // The body is a good JPEG, so only the status can be the reason for refusing it.
    host.route("/missing.jpg", {404, jpeg(8, 8)});
    host.route("/slow.jpg", {200, jpeg(8, 8), "", 300});
    view = &driver.root().add<profile_image>();
    view->set_texture(placeholder);
    driver.frame();
  }
  ~ProfileImageFixture() override {
    // The image class holds a plain pointer to the client, which must be cleared before that
    // member is destroyed.
    profile_image::set_http(nullptr);
    profile_image::set_project_url("");
    profile_image::clear_cache();
  }

  // Runs frames until no exchange is in flight (and the awaiting task has resumed).
  void settle() {
    // Gives up after 2000 rounds with a 1 ms pause each, so a stuck request fails the test's
    // checks instead of hanging it.
    for (int i = 0; i < 2000; ++i) {
      driver.frame();
      if (http.active() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    driver.frame(2);
  }

  bool shows_placeholder() const { return view->texture() == placeholder; }

  // Members are destroyed in reverse order: the driver with its views goes first, then the client,
  // and the server last.
  picture_host host;
  vaq::engine::HttpClient http;
  vaq::engine::Driver driver;
  vaq::engine::TextureRef placeholder = vaq::engine::Texture::from_pixels(vaq::engine::RgbaPixels(4, 4));
  profile_image* view = nullptr;
};

TEST_F(ProfileImageFixture, AJpegFromTheLoopbackProjectIsShownAndCached) {
  const std::string url = host.base() + "/avatar.jpg";
  view->show_url(url);
  settle();
  ASSERT_FALSE(shows_placeholder());
  EXPECT_EQ(view->texture()->size(), (vaq::engine::Vec2{64, 48}));
  EXPECT_TRUE(profile_image::cached(url));

  // A second view gets the cached picture at once, without a request.
  const int before = host.requests();
  auto& other = driver.root().add<profile_image>();
  other.show_url(url);
  // Compared before any frame runs, so the picture must come straight from the cache.
  EXPECT_EQ(other.texture(), view->texture());
  EXPECT_EQ(host.requests(), before);
}

TEST_F(ProfileImageFixture, RefusedAnswersLeaveThePictureTheViewHad) {
  // One view is used for all paths, so each refusal must leave the placeholder in place for the
  // next.
  for (const char* path : {"/avatar.png", "/wide.jpg", "/huge.jpg", "/moved.jpg", "/missing.jpg"}) {
    const std::string url = host.base() + path;
    view->show_url(url);
    settle();
    EXPECT_TRUE(shows_placeholder()) << path;
    EXPECT_FALSE(profile_image::cached(url)) << path;
  }
  EXPECT_EQ(profile_image::cache_size(), 0u) << "the redirect's target was never fetched";
  view->show_url(host.base() + "/edge.jpg");
  settle();
  EXPECT_FALSE(shows_placeholder()) << "2048 pixels wide is still allowed";
}

TEST_F(ProfileImageFixture, OnlyHttpsAndTheLoopbackProjectAddressAreFetched) {
  const std::string other_port = "http://127.0.0.1:1/avatar.jpg";  // loopback, but not the project
  for (const std::string& url : {std::string(), std::string("http://example.com/a.jpg"), other_port,
                                 std::string("http://localhost/avatar.jpg"), std::string("ftp://host/a.jpg"),
                                 host.base() + "avatar.jpg", std::string("file:///etc/passwd")}) {
    EXPECT_FALSE(profile_image::accepts(url)) << url;
    view->show_url(url);
    EXPECT_EQ(http.active(), 0u) << url;
  }
  EXPECT_TRUE(profile_image::accepts("https://cdn.example.com/a.jpg"));
  EXPECT_TRUE(profile_image::accepts(host.base() + "/storage/v1/object/public/avatars/a.jpg"));

  // A project address that is not the loopback form does not open plain http.
  profile_image::set_project_url("http://10.0.0.5:54321");
  EXPECT_FALSE(profile_image::accepts("http://10.0.0.5:54321/a.jpg"));
  EXPECT_EQ(host.requests(), 0);
}

TEST_F(ProfileImageFixture, AViewFreedBeforeTheAnswerDropsIt) {
  const std::string url = host.base() + "/slow.jpg";
  view->show_url(url);
  driver.frame();
  // Makes sure the request is really under way before its view is freed.
  ASSERT_EQ(http.active(), 1u);
  view->queue_free();
  driver.frame(2);
  http.poll();
  EXPECT_EQ(http.active(), 0u) << "the request is cancelled with its view";
  // Waits past the server's 300 ms delay, so an answer that was still wanted would have arrived by
  // now.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  driver.frame(3);
  EXPECT_FALSE(profile_image::cached(url));
}

// The query makes each address a cache entry of its own although the server sends the same
// picture. With 32 places, number 32 pushes out number 0, the oldest, and number 1 stays.
TEST_F(ProfileImageFixture, TheThirtyThirdPicturePushesTheFirstOut) {
  for (int i = 0; i < 33; ++i) {
    view->show_url(host.base() + "/avatar.jpg?n=" + std::to_string(i));
    settle();
  }
  EXPECT_EQ(profile_image::cache_size(), profile_image::CACHE_LIMIT);
  EXPECT_FALSE(profile_image::cached(host.base() + "/avatar.jpg?n=0"));
  EXPECT_TRUE(profile_image::cached(host.base() + "/avatar.jpg?n=1"));
  EXPECT_TRUE(profile_image::cached(host.base() + "/avatar.jpg?n=32"));
}

// Needs no client or server, so it runs outside the fixture.
TEST(ProfileImage, DefaultAvatarIsTheEmblemRegionAndRoundUsesTheMask) {
  vaq::engine::Driver driver;
  const vaq::engine::TextureRef avatar = profile_image::default_avatar();
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->size(), (vaq::engine::Vec2{400, 400}));
  auto& view = driver.root().add<profile_image>();
  view.make_round();
  ASSERT_NE(view.effect(), nullptr);
  EXPECT_EQ(view.effect()->name(), vaq::engine::effects::ROUND_AVATAR);
}

}  // namespace
}  // namespace vaq::ui
