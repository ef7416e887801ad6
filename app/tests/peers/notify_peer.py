#!/usr/bin/python3
"""Loopback peers for the tests of the sending commands.

  notify_peer.py smtp  --security starttls|implicit|plain --cert C --key K --log L
                       --user U --password P [--reject-domain D]
  notify_peer.py https --cert C --key K --log L --script S

Each listens on 127.0.0.1 on a port the system picks, prints "PORT <n>" on
one line once it accepts connections, and appends what it receives to the
log as JSON lines.  It ends when its standard input closes (the test went
away) or after 60 seconds, whichever comes first.

The https peer answers the requests in turn with the entries of the JSON
list in the script file (the last one repeats): {"status": 200, "body":
"...", "delay": seconds before answering, "stall": seconds to wait after
sending the headers and half the body}.
"""
import argparse
import asyncio
import base64
import http.server
import json
import logging
import os
import ssl
import sys
import threading
import time
import warnings

warnings.filterwarnings("ignore")

LIFETIME_SECONDS = 60


def append_log(path, record):
    with open(path, "a", encoding="utf-8") as log:
        log.write(json.dumps(record) + "\n")


def end_with_stdin():
    def watch():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
    threading.Timer(LIFETIME_SECONDS, lambda: os._exit(3)).start()


def server_context(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    return context


# ----- SMTP -------------------------------------------------------------------------


def run_smtp(args):
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    from aiosmtpd.smtp import SMTP, AuthResult

    class Recorder:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.rsplit("@", 1)[-1] in (args.reject_domain or []):
                append_log(args.log, {"event": "rcpt_refused", "address": address})
                return "550 5.1.1 No such mailbox here"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            append_log(args.log, {
                "event": "message",
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "tls": server.transport.get_extra_info("ssl_object") is not None,
                "data": envelope.content.decode("utf-8", "replace"),
            })
            return "250 Message accepted"

    def authenticate(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode() if isinstance(auth_data.login, bytes) else auth_data.login
        password = auth_data.password.decode() if isinstance(auth_data.password, bytes) else auth_data.password
        ok = login == args.user and password == args.password
        # The password itself is never written down, only whether it matched.
        append_log(args.log, {"event": "auth", "mechanism": mechanism, "login": login, "ok": ok,
                              "tls": server.transport.get_extra_info("ssl_object") is not None})
        return AuthResult(success=ok)

    class RecordingSMTP(SMTP):
        async def smtp_AUTH(self, arg):
            append_log(args.log, {"event": "auth_command"})
            return await super().smtp_AUTH(arg)

        async def smtp_EHLO(self, hostname):
            append_log(args.log, {"event": "ehlo"})
            return await super().smtp_EHLO(hostname)

        async def smtp_STARTTLS(self, arg):
            append_log(args.log, {"event": "starttls"})
            return await super().smtp_STARTTLS(arg)

    context = server_context(args)
    options = dict(authenticator=authenticate, hostname="localhost", auth_require_tls=False)
    if args.security == "starttls":
        options.update(tls_context=context, require_starttls=True, auth_require_tls=True)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(lambda: RecordingSMTP(Recorder(), **options), host="127.0.0.1", port=0,
                                          ssl=context if args.security == "implicit" else None)
        print("PORT", server.sockets[0].getsockname()[1], flush=True)
        await server.serve_forever()

    asyncio.run(serve())


# ----- HTTPS ------------------------------------------------------------------------


def run_https(args):
    with open(args.script, encoding="utf-8") as script_file:
        script = json.load(script_file)
    if isinstance(script, dict):
        script = [script]
    counter = {"next": 0}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            with lock:
                entry = script[min(counter["next"], len(script) - 1)]
                counter["next"] += 1
            append_log(args.log, {
                "event": "request",
                "method": self.command,
                "path": self.path,
                "headers": [[name, value] for name, value in self.headers.items()],
                "body": base64.b64encode(body).decode(),
            })
            time.sleep(entry.get("delay", 0))
            payload = entry.get("body", "").encode("utf-8")
            status = entry.get("status", 200)
            self.send_response_only(status, http.server.BaseHTTPRequestHandler.responses.get(status, ("",))[0])
            self.send_header("Content-Length", str(len(payload)))
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            if "stall" in entry:
                self.wfile.write(payload[: len(payload) // 2])
                self.wfile.flush()
                time.sleep(entry["stall"])
                self.close_connection = True
                return
            self.wfile.write(payload)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a client that gave up on a slow answer closes its end

    server = Server(("127.0.0.1", 0), Handler)
    server.socket = server_context(args).wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["smtp", "https"])
    parser.add_argument("--security", choices=["starttls", "implicit", "plain"], default="starttls")
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--reject-domain", action="append")
    parser.add_argument("--script")
    args = parser.parse_args()
    end_with_stdin()
    if args.kind == "smtp":
        run_smtp(args)
    else:
        run_https(args)


if __name__ == "__main__":
    main()
