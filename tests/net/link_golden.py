#!/usr/bin/env python3
# Known answers for the link tests, from an implementation independent of the
# client's: Python's hashlib BLAKE2b, the cryptography package's X25519 and
# ChaCha20-Poly1305, and HChaCha20 written out here. Checked against the shared
# AEAD vectors first. Prints the values pasted into link_crypto_test.cpp.
import hashlib, json, os, struct, sys
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers.aead import ChaCha20Poly1305
from cryptography.hazmat.primitives import serialization

def rotl(v, c): return ((v << c) & 0xffffffff) | (v >> (32 - c))
def qr(s, a, b, c, d):
    s[a] = (s[a] + s[b]) & 0xffffffff; s[d] = rotl(s[d] ^ s[a], 16)
    s[c] = (s[c] + s[d]) & 0xffffffff; s[b] = rotl(s[b] ^ s[c], 12)
    s[a] = (s[a] + s[b]) & 0xffffffff; s[d] = rotl(s[d] ^ s[a], 8)
    s[c] = (s[c] + s[d]) & 0xffffffff; s[b] = rotl(s[b] ^ s[c], 7)
def hchacha20(key, nonce16):
    s = [0x61707865, 0x3320646e, 0x79622d32, 0x6b206574] + list(struct.unpack('<8I', key)) + list(struct.unpack('<4I', nonce16))
    for _ in range(10):
        qr(s, 0, 4, 8, 12); qr(s, 1, 5, 9, 13); qr(s, 2, 6, 10, 14); qr(s, 3, 7, 11, 15)
        qr(s, 0, 5, 10, 15); qr(s, 1, 6, 11, 12); qr(s, 2, 7, 8, 13); qr(s, 3, 4, 9, 14)
    return struct.pack('<8I', *(s[0:4] + s[12:16]))
def xseal(key, nonce24, pt, ad=b''):
    return ChaCha20Poly1305(hchacha20(key, nonce24[:16])).encrypt(b'\0' * 4 + nonce24[16:], pt, ad)

here = os.path.dirname(os.path.abspath(__file__))
for r in json.load(open(os.path.join(here, '..', 'data', 'crypto-vectors.json')))['aead']:
    got = xseal(bytes.fromhex(r['key']), bytes.fromhex(r['nonce']), bytes.fromhex(r['plaintext']), bytes.fromhex(r['ad']))
    assert got.hex() == r['ciphertext'] + r['mac'], r['comment']

def x25519(secret, point):
    return X25519PrivateKey.from_private_bytes(secret).exchange(X25519PublicKey.from_public_bytes(point))
def public(secret):
    return X25519PrivateKey.from_private_bytes(secret).public_key().public_bytes(
        serialization.Encoding.Raw, serialization.PublicFormat.Raw)
def nonce(n): return struct.pack('<Q', n) + b'\0' * 16

client = bytes(range(1, 33))
k1s = bytes.fromhex('24373ed03eeb6b56e48929430f66020725c5bcb9869f17cd19fae526f271bc3e')
k2s = bytes.fromhex('8ed061753fdf204641d5097262c70c72ce217cccde743b13feb0b50aeaa4c304')
C, K1, K2 = public(client), public(k1s), public(k2s)
hello = bytes([0x22, 0, 0x78, 1]) + C
reply = bytes([0x42, 0, 0x79, 1]) + K1 + K2
h = hashlib.blake2b(b'kovrane-link-v1' + x25519(client, K1) + x25519(client, K2) + C + K1 + K2, digest_size=64).digest()
send, recv = h[:32], h[32:]
def sealed(key, n, plain):
    body = xseal(key, nonce(n), plain[2:])
    return struct.pack('<H', len(plain) + 14) + body
keepalive = bytes([1, 0, 4])
chunk = bytes([6, 0, 29, 0, 1, 2, 0]) + b'hi'
chunk = struct.pack('<H', len(chunk) - 2) + chunk[2:]
notice = bytes([7, 0, 55]) + struct.pack('<HI', 177, 1)
print('hello      ', hello.hex())
print('reply      ', reply.hex())
print('sendKey    ', send.hex())
print('receiveKey ', recv.hex())
print('keepalive0 ', sealed(send, 0, keepalive).hex())
print('chunk1     ', chunk.hex(), sealed(send, 1, chunk).hex())
print('notice0    ', notice.hex(), sealed(recv, 0, notice).hex())
