#pragma once
// The mail peers of mailpeers.py as test peers, and what Python's email
// package reads from a stored message.

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/peerprocess.h"
#include "testsupport/testsupport.h"

inline std::string MailPeersScript() { return testsupport::SourceDir() + "/mail/tests/mailpeers.py"; }

// The messages stored in a spool folder, in the order they came.
inline std::vector<std::string> SpoolMessages(const std::string& Folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(Folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).find(".eml") != std::string::npos) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return std::atoi(a.c_str()) < std::atoi(b.c_str()); });
  for (std::string& n : names) n = Folder + "/" + n;
  return names;
}

// A peer of mailpeers.py; its output lines after the port are its log.
class TMailPeer : public TPeerProcess {
public:
  explicit TMailPeer(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {
    port_ = std::atoi(ReadLine(60000).c_str());
  }
  int Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }
  // The next log line, "" when none comes within TimeoutMs.
  std::string NextLog(int TimeoutMs = 5000) { return ReadLine(TimeoutMs); }

private:
  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", MailPeersScript()};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }
  int port_ = 0;
};

// aiosmtpd storing what it accepts in a spool folder of its own.
class TSmtpSink {
public:
  explicit TSmtpSink(std::vector<std::string> Options = {}, const std::string& Bind = "127.0.0.1",
                     const std::string& Port = "0")
      : peer_(Args(spool_.Path(), Bind, Port, Options)) {}
  int Port() const { return peer_.Port(); }
  std::string PortText() const { return peer_.PortText(); }
  const std::string& Spool() const { return spool_.Path(); }
  // The stored messages' files, in the order they came.
  std::vector<std::string> Messages() const { return SpoolMessages(spool_.Path()); }
  // "message N FROM TO,..." of the next stored message.
  std::string NextLog(int TimeoutMs = 5000) { return peer_.NextLog(TimeoutMs); }

private:
  static std::vector<std::string> Args(const std::string& Spool, const std::string& Bind, const std::string& Port,
                                       const std::vector<std::string>& Options) {
    std::vector<std::string> args{"smtp", Spool, "--bind", Bind, "--port", Port};
    args.insert(args.end(), Options.begin(), Options.end());
    return args;
  }
  testsupport::TempDir spool_;
  TMailPeer peer_;
};

struct TDecodedFile {
  std::string name, sha256;
  long size = 0;
  int longestLine = 0;
};

// A stored message as Python's email package decodes it.
struct TDecodedMail {
  std::map<std::string, std::string> fields;  // from, to, subject, date, type, boundary, charset
  std::vector<std::string> body, defects;
  std::vector<TDecodedFile> files;

  explicit TDecodedMail(const std::string& Path) {
    std::string out;
    testsupport::Run("/usr/bin/python3 " + testsupport::Quote(MailPeersScript()) + " decode " +
                         testsupport::Quote(Path),
                     &out);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      const size_t space = line.find(' ');
      const std::string key = line.substr(0, space);
      const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
      if (key == "body") body.push_back(value);
      else if (key == "defect") defects.push_back(value);
      else if (key == "file") files.push_back(File(value));
      else fields[key] = value;
    }
  }

private:
  static TDecodedFile File(const std::string& Value) {
    std::istringstream parts(Value);
    TDecodedFile f;
    std::string size, longest;
    std::string name;
    std::getline(parts, name, '\t');
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] != '\\' || i + 1 == name.size()) {
        f.name += name[i];
        continue;
      }
      const char c = name[++i];
      f.name += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    std::getline(parts, size, '\t');
    std::getline(parts, f.sha256, '\t');
    std::getline(parts, longest, '\t');
    f.size = std::atol(size.c_str());
    f.longestLine = std::atoi(longest.c_str());
    return f;
  }
};

// The sha256 of a file's bytes, as sha256sum prints it.
inline std::string FileSha256(const std::string& Path) {
  std::string out;
  // From standard input: sha256sum escapes a name with a line break in its output.
  testsupport::Run("/usr/bin/sha256sum < " + testsupport::Quote(Path), &out);
  return out.substr(0, 64);
}

// The mail hosts of a private network namespace (mailnamespace.h): the DNS
// responder on 127.0.0.1:53 and aiosmtpd on port 25 of each host, with the
// options of mailpeers.py's hosts mode.
class TMailHosts {
public:
  explicit TMailHosts(const std::vector<std::string>& Options) : peer_(Args(spool_.Path(), Options)) {}
  bool Ready() const { return peer_.Port() == 53; }
  // The messages host Addr stored, in the order they came.
  std::vector<std::string> Messages(const std::string& Addr) const { return SpoolMessages(spool_.File(Addr)); }
  // The next log line: "message ADDR N FROM TO,..." or "query ADDR" of a silent server.
  std::string NextLog(int TimeoutMs = 5000) { return peer_.NextLog(TimeoutMs); }

private:
  static std::vector<std::string> Args(const std::string& Spool, const std::vector<std::string>& Options) {
    std::vector<std::string> args{"hosts", Spool};
    args.insert(args.end(), Options.begin(), Options.end());
    return args;
  }
  testsupport::TempDir spool_;
  TMailPeer peer_;
};
