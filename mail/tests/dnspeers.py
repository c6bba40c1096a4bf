"""DNS peers for the MX query's tests, on loopback over UDP.

Usage: dnspeers.py [--address A] [--port N] MODE ARGS. Prints the port on the
first line of standard output, then "query <length> <id>" for every query
that comes in over UDP and "tcp query <length> <id>" for every one over TCP
(on the same port), and serves until killed.

  zone TEXT     a dnslib responder: answers with the records of the zone TEXT
                (zone-file lines) whose owner is the question's name, in the
                order written; NXDOMAIN when there are none. Over UDP an
                answer longer than 512 bytes is cut to its question with TC
                set, as a server does; over TCP it goes whole
  raw CASE...   answers each query with one datagram per CASE, in order,
                built from the query by hand:
                  good        MX 10 "mx.<name>", the exchange a pointer into the question
                  spoof       the good answer for "spoof.<name>", sent from another socket
                  wrongid     the same for "wrongid.<name>" with the id plus one
                  question    the same for "question.<name>" answering another name
                  noresponse  the good answer with the response bit clear
                  short       an 11-byte datagram
                  selfpointer a record whose name is a pointer to itself
                  pastend     a record whose name points past the datagram's end
                  loop        a record name "x" followed by a pointer back to that "x"
                  label200    a record name starting with the length byte 200
                  count65535  an answer count of 65,535 with three MX records
                  tc          no records, TC set
                Over TCP each answers MX 10 "tcp.<name>".
"""
import socket
import struct
import sys
import threading


def question_of(query):
    """The question section of a query (name, type, class) and the name's text."""
    at, labels = 12, []
    while query[at]:
        labels.append(query[at + 1:at + 1 + query[at]].decode())
        at += 1 + query[at]
    return query[12:at + 5], ".".join(labels)


def header(ident, answers, flags=0x8180):
    return struct.pack(">HHHHHH", ident, flags, 1, answers, 0, 0)


def mx_record(label, name_at=12):
    """An MX record for the question's name: preference 10, the exchange LABEL
    followed by a pointer to the question's name."""
    exchange = bytes([len(label)]) + label.encode() + struct.pack(">H", 0xC000 | name_at)
    return struct.pack(">HHHIHH", 0xC00C, 15, 1, 3600, 2 + len(exchange), 10) + exchange


def record_after(name_bytes):
    return name_bytes + struct.pack(">HHIH", 15, 1, 3600, 0)


def raw_answers(query, cases):
    ident = struct.unpack(">H", query[:2])[0]
    question, name = question_of(query)
    rec_at = 12 + len(question)
    out = []
    for case in cases:
        if case == "good":
            out.append((header(ident, 1) + question + mx_record("mx"), False))
        elif case == "spoof":
            out.append((header(ident, 1) + question + mx_record("spoof"), True))
        elif case == "wrongid":
            out.append((header((ident + 1) & 0xFFFF, 1) + question + mx_record("wrongid"), False))
        elif case == "question":
            other = b"\x05other\x04test\x00\x00\x0f\x00\x01"
            out.append((header(ident, 1) + other + mx_record("question"), False))
        elif case == "noresponse":
            out.append((header(ident, 1, flags=0x0100) + question + mx_record("noresponse"), False))
        elif case == "short":
            out.append((query[:2] + b"\x81\x80" + b"\x00" * 7, False))
        elif case == "selfpointer":
            out.append((header(ident, 1) + question + record_after(struct.pack(">H", 0xC000 | rec_at)), False))
        elif case == "pastend":
            out.append((header(ident, 1) + question + record_after(b"\xff\xff"), False))
        elif case == "loop":
            name_bytes = b"\x01x" + struct.pack(">H", 0xC000 | rec_at)
            out.append((header(ident, 1) + question + record_after(name_bytes), False))
        elif case == "label200":
            out.append((header(ident, 1) + question + record_after(b"\xc8" + b"a" * 20 + b"\x00"), False))
        elif case == "tc":
            out.append((header(ident, 0, flags=0x8380) + question, False))
        elif case == "count65535":
            body = mx_record("mx1") + mx_record("mx2") + mx_record("mx3")
            out.append((header(ident, 65535) + question + body, False))
        else:
            raise SystemExit("unknown case " + case)
    return out


def zone_reply(query, zone):
    from dnslib import DNSRecord, RR, RCODE
    request = DNSRecord.parse(query)
    reply = request.reply()
    for rr in RR.fromZone(zone):
        if rr.rname == request.q.qname:
            reply.add_answer(rr)
    if not reply.rr:
        reply.header.rcode = RCODE.NXDOMAIN
    return reply.pack()


def zone_answer(query, zone):
    data = zone_reply(query, zone)
    if len(data) > 512:
        question, _ = question_of(query)
        ident = struct.unpack(">H", query[:2])[0]
        data = header(ident, 0, flags=0x8380) + question
    return [(data, False)]


def tcp_answer(query, mode, rest):
    if mode == "zone":
        return zone_reply(query, rest[0])
    ident = struct.unpack(">H", query[:2])[0]
    question, _ = question_of(query)
    return header(ident, 1) + question + mx_record("tcp")


def recv_exactly(conn, count):
    data = b""
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def serve_tcp(server, mode, rest):
    while True:
        conn, _ = server.accept()
        with conn:
            size = recv_exactly(conn, 2)
            query = size and recv_exactly(conn, struct.unpack(">H", size)[0])
            if not query:
                continue
            print("tcp query %d %d" % (len(query), struct.unpack(">H", query[:2])[0]), flush=True)
            reply = tcp_answer(query, mode, rest)
            conn.sendall(struct.pack(">H", len(reply)) + reply)


def main():
    args = sys.argv[1:]
    address, port = "127.0.0.1", 0
    while args and args[0].startswith("--"):
        if args[0] == "--address":
            address = args[1]
        elif args[0] == "--port":
            port = int(args[1])
        args = args[2:]
    mode, rest = args[0], args[1:]
    while True:
        server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        server.bind((address, port))
        stream = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        stream.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            stream.bind((address, server.getsockname()[1]))
            break
        except OSError:
            if port:
                raise
            server.close()
            stream.close()
    stream.listen(8)
    threading.Thread(target=serve_tcp, args=(stream, mode, rest), daemon=True).start()
    other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    other.bind((address, 0))
    print(server.getsockname()[1], flush=True)
    while True:
        query, client = server.recvfrom(4096)
        print("query %d %d" % (len(query), struct.unpack(">H", query[:2])[0]), flush=True)
        answers = zone_answer(query, rest[0]) if mode == "zone" else raw_answers(query, rest)
        for data, from_other in answers:
            (other if from_other else server).sendto(data, client)


main()
