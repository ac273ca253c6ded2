// A stand-in for the firmware database server and the hosts of its images, over HTTPS on a
// loopback address. At start it makes a throwaway certificate authority and a server
// certificate for its address, and writes the authority's certificate (only that) to the
// --ca file for the client to trust.
//
// Usage: fake_firmware_service --ca FILE [--host 127.0.0.6] [--port 0]   (0: a free port)
// It refuses any host outside 127.0.0.0/8, prints "listening https=P" once it listens, and
// exits when its standard input closes. Unknown paths get 404.
//
// Commands on standard input, one per line, each answered by "ok <command>"; bodies are
// given as hex ("-" for none):
//   serve <path> <status> <hex>     this status and body
//   cut <path> <hex>                announces the whole body, sends its first half, hangs up
//   stall <path> <hex> <ms>         sends the first half, waits ms, then the rest
//   trickle <path> <hex> <n> <ms>   sends n bytes, then n more every ms, to the end
//   redirect <path> <location>      302 to the location
//   dump                            "request <path> <user-agent-hex>" per request in order
//   reset                           routes and requests cleared

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hex_text.h"
#include "http_serving.h"
#include "peer_output.h"

namespace {

struct Route {
    std::string kind;  // serve, cut, stall, trickle, redirect
    int status = 200;
    std::string body;
    int stall_ms = 0;
    size_t piece = 0;  // trickle
    std::string location;
};

std::mutex g_mutex;
std::map<std::string, Route> g_routes;
std::vector<std::string> g_requests;

EVP_PKEY* new_key() { return EVP_EC_gen("P-256"); }

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* new_certificate(EVP_PKEY* key, const char* name, X509* issuer, long serial) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    return cert;
}

struct Credentials {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
};

// A fresh authority, written to ca_file, and a server certificate it signed for the host.
std::optional<Credentials> make_credentials(const std::string& host, const std::string& ca_file) {
    EVP_PKEY* ca_key = new_key();
    X509* ca = new_certificate(ca_key, "Korvelt test authority", nullptr, 1);
    add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, ca_key, EVP_sha256());

    Credentials server;
    server.key = new_key();
    server.cert = new_certificate(server.key, host.c_str(), ca, 2);
    add_extension(server.cert, ca, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server.cert, ca, NID_subject_alt_name, ("IP:" + host).c_str());
    add_extension(server.cert, ca, NID_ext_key_usage, "serverAuth");
    add_extension(server.cert, ca, NID_authority_key_identifier, "keyid");
    X509_sign(server.cert, ca_key, EVP_sha256());

    FILE* out = std::fopen(ca_file.c_str(), "w");
    if (!out) return std::nullopt;
    PEM_write_X509(out, ca);
    std::fclose(out);
    X509_free(ca);
    EVP_PKEY_free(ca_key);
    return server;
}

void answer(const httplib::Request& request, httplib::Response& response) {
    std::optional<Route> route;
    {
        std::lock_guard lock(g_mutex);
        g_requests.push_back("request " + hex_text(request.path) + " " + hex_text(request.get_header_value("User-Agent")));
        const auto it = g_routes.find(request.path);
        if (it != g_routes.end()) route = it->second;
    }
    if (!route) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    response.status = route->status;
    if (route->kind == "redirect") {
        response.status = 302;
        response.set_header("Location", route->location);
        return;
    }
    if (route->kind == "serve") {
        response.set_content(route->body, "application/octet-stream");
        return;
    }
    const std::string body = route->body;
    if (route->kind == "trickle") {
        const size_t piece = std::max<size_t>(1, route->piece);
        const int gap_ms = route->stall_ms;
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body, piece, gap_ms](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
                                          return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
                                      });
        return;
    }
    const size_t half = body.size() / 2;
    const bool cut = route->kind == "cut";
    const int stall_ms = route->stall_ms;
    response.set_content_provider(body.size(), "application/octet-stream",
                                  [body, half, cut, stall_ms](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset == 0) return sink.write(body.data(), half);
                                      if (cut) return false;
                                      std::this_thread::sleep_for(std::chrono::milliseconds(stall_ms));
                                      return sink.write(body.data() + offset, body.size() - offset);
                                  });
}

void command(const std::string& line) {
    std::istringstream in(line);
    std::string word, path;
    in >> word;
    std::vector<std::string> dump;
    {
        std::lock_guard lock(g_mutex);
        Route route;
        route.kind = word;
        if (word == "serve") {
            std::string hex;
            in >> path >> route.status >> hex;
            route.body = bytes_of_hex(hex);
            g_routes[path] = route;
        } else if (word == "cut" || word == "stall") {
            std::string hex;
            in >> path >> hex >> route.stall_ms;
            route.body = bytes_of_hex(hex);
            g_routes[path] = route;
        } else if (word == "trickle") {
            std::string hex;
            in >> path >> hex >> route.piece >> route.stall_ms;
            route.body = bytes_of_hex(hex);
            g_routes[path] = route;
        } else if (word == "redirect") {
            in >> path >> route.location;
            g_routes[path] = route;
        } else if (word == "dump") {
            dump = g_requests;
        } else if (word == "reset") {
            g_routes.clear();
            g_requests.clear();
        } else {
            word = "";
        }
    }
    for (const std::string& entry : dump) say(entry);
    say(word.empty() ? "error unknown command" : "ok " + word);
}

}  // namespace

int main(int argc, char** argv) {
    PeerOptions options{"127.0.0.6"};
    if (!read_peer_options(argc, argv, "fake_firmware_service", options, "--ca")) return 2;
    const std::string& ca_file = options.extra_value;
    if (ca_file.empty()) {
        std::fprintf(stderr, "fake_firmware_service: needs --ca\n");
        return 2;
    }
    const std::optional<Credentials> credentials = make_credentials(options.host, ca_file);
    if (!credentials) {
        std::fprintf(stderr, "fake_firmware_service: cannot write %s\n", ca_file.c_str());
        return 2;
    }
    httplib::SSLServer server(credentials->cert, credentials->key);
    server.Get(".*", answer);
    return serve_until_input_ends(server, options, "fake_firmware_service", "https", command);
}
