#!/usr/bin/python3
# Writes the golden order e-mails used by the mail composer tests. Run: /usr/bin/python3 make_golden.py .
# Builds the golden messages independently of the C++ encoder and checks that
# Python's own e-mail parser reads them back to the original fields.
import base64, email, email.policy, sys

def ew(text):
    b = text.encode('utf-8')
    words = []
    pos = 0
    while pos < len(b):
        end = min(pos + 39, len(b))
        while end < len(b) and end > pos and (b[end] & 0xC0) == 0x80:
            end -= 1
        words.append('=?UTF-8?B?' + base64.b64encode(b[pos:end]).decode() + '?=')
        pos = end
    return words

def qp(line):
    out = ''
    b = line.encode('utf-8')
    for i, c in enumerate(b):
        last = i == len(b) - 1
        if c == 0x3D or c > 126 or (c < 32 and c != 9) or (c in (32, 9) and last):
            out += '=%02X' % c
        else:
            out += chr(c)
    assert len(out) <= 75
    return out

ascii_body = ['Order from the Larkmoor form', 'Item: Widget, Qty: 2, Total: 24.00', '',
              '.a line starting with a dot', '.',
              '-----Start Encrypt 0000001C-----',
              '0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF',
              'FEDCBA9876543210FEDCBA9876543210FEDCBA9876543210FEDCBA9876543210',
              '-----Stop Encrypt-----', 'Thank you']
ascii_msg = ('Date: Tue, 04 Mar 2025 09:05:07 +0100\r\n'
             'From: Ann Buyer <ann@example.com>\r\n'
             'To: Larkmoor Orders <orders@larkmoor.example>\r\n'
             'Subject: Order 42\r\n'
             'Message-ID: <0123456789abcdef@example.com>\r\n'
             'MIME-Version: 1.0\r\n'
             'Content-Type: text/plain; charset=US-ASCII\r\n'
             'Content-Transfer-Encoding: 7bit\r\n'
             '\r\n' + ''.join(l + '\r\n' for l in ascii_body))

u_from = 'Zoë Ünal'
u_to = 'Läden & Söhne'
u_subject = 'Bestellung Nr. 42: Größe M — 2 Stück à 12 € zzgl. Versand'
u_body = ['Größe: M', 'Preis: 12 €', 'a=b', 'trailing blank ', 'plain ascii line']
sw = ew(u_subject)
subject_hdr = 'Subject: ' + sw[0] + ''.join('\r\n ' + w for w in sw[1:]) + '\r\n'
utf8_msg = ('Date: Sat, 29 Feb 2020 23:59:59 -0330\r\n'
            'From: ' + ' '.join(ew(u_from)) + ' <zoe@example.org>\r\n'
            'To: ' + ' '.join(ew(u_to)) + ' <shop@example.net>\r\n'
            + subject_hdr +
            'Message-ID: <feedface@mail.example.org>\r\n'
            'MIME-Version: 1.0\r\n'
            'Content-Type: text/plain; charset=UTF-8\r\n'
            'Content-Transfer-Encoding: quoted-printable\r\n'
            '\r\n' + ''.join(qp(l) + '\r\n' for l in u_body))

empty_msg = ('Date: Thu, 01 Jan 2026 00:00:00 +0000\r\n'
             'From: A <a@b.example>\r\n'
             'To: <c@d.example>\r\n'
             'Subject:\r\n'
             'Message-ID: <1@b.example>\r\n'
             'MIME-Version: 1.0\r\n'
             'Content-Type: text/plain; charset=US-ASCII\r\n'
             'Content-Transfer-Encoding: 7bit\r\n'
             '\r\n')

for name, text, frm, to, subj, body in [
        ('ascii_order.eml', ascii_msg, 'Ann Buyer <ann@example.com>', 'Larkmoor Orders <orders@larkmoor.example>', 'Order 42', ascii_body),
        ('utf8_order.eml', utf8_msg, u_from + ' <zoe@example.org>', u_to + ' <shop@example.net>', u_subject, u_body),
        ('empty_body.eml', empty_msg, 'A <a@b.example>', 'c@d.example', '', [])]:
    m = email.message_from_bytes(text.encode('ascii'), policy=email.policy.default)
    assert str(m['From']) == frm, (str(m['From']), frm)
    assert str(m['To']) == to, (str(m['To']), to)
    assert str(m['Subject']) == subj, (str(m['Subject']), subj)
    got = m.get_content().replace('\r\n', '\n')
    assert got == ''.join(l + '\n' for l in body), (got, body)
    for line in text.split('\r\n'):
        assert len(line) <= 78, line
    open(sys.argv[1] + '/' + name, 'wb').write(text.encode('ascii'))
print('ok')
