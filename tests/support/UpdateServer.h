/*
 * Runs the update service as a child process for one test and removes it afterwards. The
 * constructor makes a temporary folder, writes an empty answer table, for HTTPS makes the
 * certificates with the openssl command line, then forks and execs the server and reads the port
 * it prints on its standard output. While it runs, a test rewrites the answers with SetAnswers and
 * reads what arrived with Requests, which parses the request log line by line. The destructor
 * sends SIGTERM, reaps the child and deletes the folder.
 */
#pragma once
// The local update service of the tests (helpers/update_server.py) on 127.0.0.1, over HTTPS with
// a CA and a server certificate made for the test in a temporary folder, or over plain HTTP.

#include <fcntl.h>
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvalen::testing {

class UpdateServer {
 public:
  enum class Scheme { Http, Https };

  explicit UpdateServer(Scheme scheme = Scheme::Https) : scheme_(scheme) {
    char pattern[] = "/tmp/kv-update-XXXXXX";
    // mkdtemp rewrites the XXXXXX in pattern in place, so on success pattern holds the created
    // folder's path.
    folder_ = ::mkdtemp(pattern) ? pattern : "";
    answers_ = folder_ + "/answers.json";
    log_ = folder_ + "/requests.log";
    SetAnswers(Json::Value(Json::objectValue));
    // When making the certificates fails the server is never started: pid_ stays -1 and port_ 0,
    // so Running() is false.
    if (scheme_ == Scheme::Https && !MakeCertificates()) return;
    Start();
  }
  ~UpdateServer() {
    // pid_ is positive only in the parent after a successful fork; waitpid reaps the child so it
    // does not linger as a zombie.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  // Running means a port was read from the child, not that the process is still alive.
  bool Running() const { return port_ > 0; }
  std::string BaseUrl() const {
    return std::string(scheme_ == Scheme::Https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port_) + "/api/";
  }
  // The CA that signed the server's certificate (HTTPS only).
  std::string CaFile() const { return folder_ + "/ca.pem"; }
  // A CA that signed nothing the server has.
  std::string OtherCaFile() const { return folder_ + "/other-ca.pem"; }
  const std::string& Folder() const { return folder_; }

  // The answer table (see update_server.py); read again for every request.
  void SetAnswers(const Json::Value& table) {
    std::ofstream out(answers_, std::ios::trunc);
    out << table.toStyledString();
  }
  // Answer("{}", 250) builds {"body": "{}", "delay_ms": 250, "repeat": 0}.
  static Json::Value Answer(const std::string& body, int delayMs = 0, int repeat = 0) {
    Json::Value a(Json::objectValue);
    a["body"] = body;
    a["delay_ms"] = delayMs;
    a["repeat"] = repeat;
    return a;
  }

  struct Logged {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
  };
  // Lines that fail to parse as JSON are skipped, so a partly written last line is dropped rather
  // than failing the read.
  std::vector<Logged> Requests() const {
    std::vector<Logged> out;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
      Json::Value v;
      std::istringstream text(line);
      if (!Json::parseFromStream(Json::CharReaderBuilder(), text, &v, nullptr)) continue;
      Logged r;
      r.method = v["method"].asString();
      r.path = v["path"].asString();
      for (const Json::Value& h : v["headers"])
        r.headers.emplace_back(h[0].asString(), h[1].asString());
      const std::string hex = v["body"].asString();
      // Each pair of hex digits becomes one byte, so "4869" decodes to "Hi"; an odd trailing digit
      // is ignored.
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        r.body.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      out.push_back(r);
    }
    return out;
  }

 private:
  // Output is discarded; only an exit status of 0 counts as success.
  bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Each step runs only if the one before succeeded. The server certificate is signed by ca and
  // carries the san.ext alternative names; other-ca is made the same way but signs nothing.
  bool MakeCertificates() {
    const std::string d = folder_;
    auto ca = [&](const std::string& name) {
      return Run(
          "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
          "/CN=kv-test-" +
          name + " -keyout " + d + "/" + name + "-key.pem -out " + d + "/" + name + ".pem");
    };
    // The extension file must exist before the x509 signing step reads it.
    std::ofstream(d + "/san.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    return ca("ca") && ca("other-ca") &&
           Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "
               "/CN=127.0.0.1 -keyout " +
               d + "/server-key.pem -out " + d + "/server.csr") &&
           Run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
               "/ca-key.pem -CAcreateserial -days 2 -extfile " + d + "/san.ext -out " + d +
               "/server.pem");
  }
  // The parent closes its write end so that fscanf sees end of file if the child exits without
  // printing a port; a failed execv exits with 127 and leaves port_ at 0.
  void Start() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<std::string> args = {
          KORVALEN_PYTHON, KORVALEN_UPDATE_SERVER, "--answers", answers_, "--log", log_};
      if (scheme_ == Scheme::Https) {
        args.insert(args.end(),
                    {"--cert", folder_ + "/server.pem", "--key", folder_ + "/server-key.pem"});
      }
      std::vector<char*> argv;
      // The pointers point into the strings of args, which stay alive until execv replaces the
      // process.
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* in = ::fdopen(out[0], "r");
    int port = 0;
    if (in && std::fscanf(in, "%d", &port) == 1) port_ = port;
    if (in) std::fclose(in);
  }

  Scheme scheme_;
  std::string folder_;
  std::string answers_;
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace korvalen::testing
