// korvalenctl update check against a running `korvalen --simulate --headless` and a local HTTPS
// update service with a certificate made for the test: the program names the simulated products'
// firmware, korvalenctl asks the service and prints the rows; an untrusted certificate is refused.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "test_program_script.h"

namespace {

using korvalen_qt_test::HaveTool;
using korvalen_qt_test::RunResult;
using korvalen_qt_test::RunScript;

constexpr char kScript[] = R"SH(
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP https_proxy HTTPS_PROXY all_proxy
  export HOME="$PWD/home"; mkdir -p "$HOME"
  ctl() { "$KORVALENCTL" "$@"; }
  ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
  openssl req -x509 $ec -days 2 -subj /CN=kv-ca -keyout ca-key.pem -out ca.pem 2>/dev/null
  openssl req -x509 $ec -days 2 -subj /CN=kv-other -keyout other-key.pem -out other.pem 2>/dev/null
  openssl req $ec -subj /CN=127.0.0.1 -keyout server-key.pem -out server.csr 2>/dev/null
  echo "subjectAltName=IP:127.0.0.1" > san.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
    -extfile san.ext -out server.pem 2>/dev/null
  cat > answers.json <<'JSON'
{"answers": {"QERMO_1_PX40Q22K_KB_1": {"body": "{\"version\":\"0108\",\"path\":\"/kb\"}"},
             "QERMO_1_PX40Q21M_MS_1": {"body": "{\"version\":\"0001\"}"},
             "QERMO_2_PX40Q35T_ZB410_1": {"body": "{\"version\":\"0103\"}"}},
 "default": {"body": "<html>maintenance</html>"}}
JSON
  "$PYTHON" "$UPDATE_SERVER" --answers answers.json --log requests.log --cert server.pem \
    --key server-key.pem > port.txt &
  server=$!
  for i in $(seq 1 200); do [ -s port.txt ] && break; sleep 0.05; done
  export KORVALEN_UPDATE_URL="https://127.0.0.1:$(cat port.txt)/api/"
  "$KORVALEN" --simulate --headless 2> program.log &
  pid=$!
  for i in $(seq 1 400); do ctl profile mouse list > /dev/null 2>&1 && break; sleep 0.05; done
  for i in $(seq 1 200); do ctl devices | grep -q "^keyboard .*present" && break; sleep 0.05; done
  KORVALEN_UPDATE_CA_FILE="$PWD/ca.pem" ctl update check | tr -s " "; echo "check=${PIPESTATUS[0]}"
  KORVALEN_UPDATE_CA_FILE="$PWD/ca.pem" ctl --json update check > rows.json; echo "json=$?"
  "$PYTHON" -c 'import json,sys; d=json.load(open("rows.json")); print("json summary", d["summary"], len(d["rows"]))'
  KORVALEN_UPDATE_CA_FILE="$PWD/other.pem" ctl update check 2>&1 | tr -s " "; echo "untrusted=${PIPESTATUS[0]}"
  kill -TERM $pid; wait $pid; echo "exit=$?"
  kill $server
)SH";

// The appended newline forces a match to end at a line end, while tr -s has already squeezed the
// rows to single spaces.
void ExpectLine(const std::string& out, const std::string& line) {
  EXPECT_NE(out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in\n" << out;
}

// Both dbus-run-session and openssl are needed, because the certificates are made at run time.
TEST(ProgramUpdate, KorvalenctlChecksTheSimulatedProductsAgainstALocalService) {
  if (!HaveTool("dbus-run-session")) GTEST_SKIP() << "dbus-run-session is not installed";
  if (!HaveTool("openssl")) GTEST_SKIP() << "openssl is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The interpreter and server paths come from the build. Their single quotes are escaped together
  // with the rest of the script when it is wrapped for bash -c.
  QString script = QString("export PYTHON='%1' UPDATE_SERVER='%2'\n")
                       .arg(KORVALEN_PYTHON, KORVALEN_UPDATE_SERVER) +
                   QString(kScript);
  // The timeout is 120 s because certificate generation, server start and program start are all
  // waited for in turn.
  RunResult run = RunScript(
      QString("dbus-run-session -- bash -c '%1'").arg(script.replace("'", "'\\''")), dir, 120000);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // "json summary update 4" shows the JSON output carries the same summary and four rows.
  for (const char* line : {"MS V0212 - uptodate", "KB V0107 V0108 update", "ZB410 V0103 - uptodate",
                           "AP V2302 - failed", "summary: update", "check=0", "json=0",
                           "json summary update 4", "exit=0"})
    ExpectLine(out, line);
  // The untrusted certificate: nothing reached the service, every row failed.
  ExpectLine(out, "summary: unreachable");
  // The check against the unrelated certificate exits 1, separating it from the successful check=0
  // run.
  ExpectLine(out, "untrusted=1");
}

}  // namespace
