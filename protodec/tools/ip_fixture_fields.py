#!/usr/bin/env python3
"""Records what an independent dissector (tshark) reads from the IP fixture captures.

Run once after a fixture capture changes; the output is committed beside the captures and the
fixture tests compare the decoder's lines with it:

    protodec/tools/ip_fixture_fields.py > protodec/tests/data/ip_fixture_fields.tsv

Each output line is: capture file, frame number, field name, the field's values (comma-joined
when it occurs more than once in the frame).
"""

import json
import pathlib
import subprocess
import sys

FIELDS = """
arp.hw.type arp.proto.type arp.hw.size arp.proto.size arp.opcode
arp.src.hw_mac arp.src.proto_ipv4 arp.dst.hw_mac arp.dst.proto_ipv4
ip.version ip.hdr_len ip.len ip.id ip.flags.df ip.flags.mf ip.frag_offset ip.ttl ip.proto
ip.checksum ip.checksum.status ip.src ip.dst
ip.opt.type.copy ip.opt.type.class ip.opt.type.number
icmp.type icmp.code icmp.checksum icmp.checksum.status icmp.ident icmp.seq icmp.data_time data.len
igmp.type igmp.checksum igmp.checksum.status igmp.maddr
ipv6.version ipv6.tclass ipv6.flow ipv6.plen ipv6.nxt ipv6.hlim ipv6.src ipv6.dst
ipv6.hopopts.nxt ipv6.hopopts.len
icmpv6.type icmpv6.code icmpv6.checksum icmpv6.checksum.status
icmpv6.echo.identifier icmpv6.echo.sequence_number
icmpv6.nd.ns.target_address icmpv6.nd.na.target_address
icmpv6.nd.na.flag.r icmpv6.nd.na.flag.s icmpv6.nd.na.flag.o
icmpv6.opt.type icmpv6.opt.length icmpv6.opt.linkaddr
icmpv6.mld.maximum_response_delay icmpv6.mld.multicast_address
tcp.srcport tcp.dstport tcp.seq_raw tcp.ack_raw tcp.hdr_len
tcp.flags.urg tcp.flags.ack tcp.flags.push tcp.flags.reset tcp.flags.syn tcp.flags.fin
tcp.window_size_value tcp.checksum tcp.checksum.status tcp.urgent_pointer
tcp.option_kind tcp.options.mss_val tcp.options.wscale.shift
tcp.options.timestamp.tsval tcp.options.timestamp.tsecr tcp.len
udp.srcport udp.dstport udp.length udp.checksum udp.checksum.status
""".split()

PREFERENCES = ["ip.check_checksum:TRUE", "tcp.check_checksum:TRUE", "udp.check_checksum:TRUE",
               "tcp.analyze_sequence_numbers:FALSE"]


def main():
    data = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data"
    out = sys.stdout
    for capture in sorted(data.glob("ip_*.pcap")):
        command = ["tshark", "-r", str(capture), "-T", "json"]
        for preference in PREFERENCES:
            command += ["-o", preference]
        command += ["-e", "frame.number"]
        for field in FIELDS:
            command += ["-e", field]
        packets = json.loads(subprocess.run(command, check=True, capture_output=True).stdout)
        for packet in packets:
            layers = packet["_source"]["layers"]
            frame = layers["frame.number"][0]
            for field in FIELDS:
                if field in layers:
                    out.write(f"{capture.name}\t{frame}\t{field}\t{','.join(layers[field])}\n")


if __name__ == "__main__":
    main()
