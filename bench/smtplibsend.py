"""The mail benchmark's peer: Python's email package and smtplib sending
one message (a text body and attachments, base64) to HOST:PORT.

Usage: smtplibsend.py HOST PORT FROM TO SUBJECT BODYFILE [ATTACHMENT...]
"""
import os
import smtplib
import sys
from email.message import EmailMessage


def main():
    host, port, sender, to, subject, body, files = (sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4],
                                                     sys.argv[5], sys.argv[6], sys.argv[7:])
    message = EmailMessage()
    message["From"], message["To"], message["Subject"] = sender, to, subject
    with open(body) as f:
        message.set_content(f.read())
    for path in files:
        with open(path, "rb") as f:
            message.add_attachment(f.read(), maintype="application", subtype="octet-stream",
                                   filename=os.path.basename(path))
    with smtplib.SMTP(host, port) as server:
        server.send_message(message)


main()
