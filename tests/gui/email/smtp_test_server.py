#!/usr/bin/python3
# A loopback SMTP server for the e-mail dialog tests, built on Debian's
# python3-aiosmtpd. Prints "PORT <n>" once listening; stops when stdin closes.
#
# Each accepted message N is saved in --out as msgN.eml (the data as received,
# dots already unstuffed) and msgN.json (envelope, TLS, login and the fields
# Python's e-mail parser decodes). Login attempts are appended to auth.log.
import argparse
import asyncio
import email
import email.policy
import json
import os
import logging
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument('--out', required=True)
    p.add_argument('--mode', choices=['accept', 'reject', 'silent'], default='accept')
    p.add_argument('--reject-at', choices=['mail', 'rcpt', 'data'], default='rcpt')
    p.add_argument('--reject-reply', default='550 No such user here')
    p.add_argument('--tls', choices=['none', 'starttls', 'implicit'], default='none')
    p.add_argument('--cert')
    p.add_argument('--key')
    p.add_argument('--require-starttls', action='store_true')
    p.add_argument('--user')
    p.add_argument('--password')
    p.add_argument('--auth-in-clear', action='store_true', help='offer AUTH without TLS')
    return p.parse_args()


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    def _reject(self, stage):
        if self.args.mode == 'reject' and self.args.reject_at == stage:
            return self.args.reject_reply
        return None

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        reply = self._reject('mail')
        if reply:
            return reply
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return '250 OK'

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        reply = self._reject('rcpt')
        if reply:
            return reply
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        reply = self._reject('data')
        if reply:
            return reply
        self.count += 1
        raw = envelope.original_content or envelope.content
        base = os.path.join(self.args.out, 'msg%d' % self.count)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        info = {
            'mail_from': envelope.mail_from,
            'rcpt_tos': envelope.rcpt_tos,
            'tls': server.transport.get_extra_info('ssl_object') is not None,
            'login': getattr(session.auth_data, 'login', b'').decode() or None,
            'from': str(msg['From']),
            'to': str(msg['To']),
            'subject': str(msg['Subject']),
            'content_type': msg.get_content_type(),
            'charset': msg.get_content_charset(),
            'transfer_encoding': str(msg['Content-Transfer-Encoding']),
            'body': msg.get_content(),
        }
        # The .eml first, then the .json: a test that sees the JSON sees both.
        with open(base + '.eml', 'wb') as f:
            f.write(raw)
        with open(base + '.json.tmp', 'w', encoding='utf-8') as f:
            json.dump(info, f)
        os.replace(base + '.json.tmp', base + '.json')
        return '250 Message accepted for delivery'


class LoggingSMTP(SMTP):
    async def smtp_AUTH(self, arg):
        with open(os.path.join(self.event_handler.args.out, 'auth.log'), 'a') as f:
            f.write('AUTH tls=%s\n' % (self.transport.get_extra_info('ssl_object') is not None))
        return await super().smtp_AUTH(arg)


def make_authenticator(args):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == args.user and auth_data.password.decode() == args.password)
        # handled=False lets aiosmtpd send its own 535 reply on failure.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return authenticate


async def silent_client(reader, writer):
    # Accept the connection and never say a word.
    await reader.read()
    writer.close()


async def main():
    args = parse_args()
    # Implicit TLS with AUTH is deliberate here; keep the test output quiet.
    warnings.filterwarnings('ignore')
    logging.getLogger('mail.log').setLevel(logging.CRITICAL)
    loop = asyncio.get_running_loop()
    context = None
    if args.tls != 'none':
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    if args.mode == 'silent':
        server = await asyncio.start_server(silent_client, '127.0.0.1', 0)
    else:
        handler = Handler(args)
        kwargs = dict(hostname='smtp.test', ident='Formsmith test server')
        if args.tls == 'starttls':
            kwargs.update(tls_context=context, require_starttls=args.require_starttls)
        if args.user:
            kwargs.update(authenticator=make_authenticator(args), auth_required=True)
        if args.tls == 'implicit' or args.auth_in_clear:
            kwargs.update(auth_require_tls=False)

        def factory():
            return LoggingSMTP(handler, **kwargs)
        server = await loop.create_server(factory, '127.0.0.1', 0,
                                          ssl=context if args.tls == 'implicit' else None)

    stop = loop.create_future()

    def on_stdin():
        if not os.read(sys.stdin.fileno(), 4096) and not stop.done():
            stop.set_result(None)
    loop.add_reader(sys.stdin.fileno(), on_stdin)

    print('PORT %d' % server.sockets[0].getsockname()[1], flush=True)
    await stop
    server.close()


if __name__ == '__main__':
    asyncio.run(main())
