// Sealing the modern (X25519) blocks with the browser's WebCrypto: HPKE base
// mode, DHKEM(X25519, HKDF-SHA256), HKDF-SHA256, AES-128-GCM, one
// encapsulation per block and the records sealed in order. The core writes
// placeholders and lists the pending records (pending_seal.cpp); every
// report output goes through sealReport first, which puts the sealed hex
// digits in their place. Results are kept, so a block reads the same in
// every output.
"use strict";

const HPKE_LABEL = new TextEncoder().encode("HPKE-v1");
const KEM_SUITE = Uint8Array.of(0x4b, 0x45, 0x4d, 0x00, 0x20); // "KEM" 0x0020
const HPKE_SUITE = Uint8Array.of(0x48, 0x50, 0x4b, 0x45, 0x00, 0x20, 0x00, 0x01, 0x00, 0x01); // "HPKE" kem kdf aead
const BLOCK_INFO = new TextEncoder().encode("Formsmith order block 1");

function concatBytes(...parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

const ascii = (text) => new TextEncoder().encode(text);
const hexOf = (bytes) => [...bytes].map((b) => b.toString(16).padStart(2, "0")).join("").toUpperCase();
const bytesOfHex = (hex) => Uint8Array.from(hex.match(/../g), (h) => parseInt(h, 16));

async function hmac(key, data) {
  const k = await crypto.subtle.importKey("raw", key.length ? key : new Uint8Array(32),
    { name: "HMAC", hash: "SHA-256" }, false, ["sign"]);
  return new Uint8Array(await crypto.subtle.sign("HMAC", k, data));
}

// RFC 9180's LabeledExtract and LabeledExpand over HKDF-SHA256 (L <= 32).
const labeledExtract = (suite, salt, label, ikm) => hmac(salt, concatBytes(HPKE_LABEL, suite, ascii(label), ikm));
async function labeledExpand(suite, prk, label, info, length) {
  const labeled = concatBytes(Uint8Array.of(0, length), HPKE_LABEL, suite, ascii(label), info);
  return (await hmac(prk, concatBytes(labeled, Uint8Array.of(1)))).slice(0, length);
}

// SetupBaseS: a fresh ephemeral key, the KEM's shared secret, the key schedule.
async function setupSender(recipientHex) {
  const recipientBytes = bytesOfHex(recipientHex);
  const recipient = await crypto.subtle.importKey("raw", recipientBytes, { name: "X25519" }, true, []);
  const ephemeral = await crypto.subtle.generateKey({ name: "X25519" }, true, ["deriveBits"]);
  const enc = new Uint8Array(await crypto.subtle.exportKey("raw", ephemeral.publicKey));
  const dh = new Uint8Array(await crypto.subtle.deriveBits({ name: "X25519", public: recipient }, ephemeral.privateKey, 256));
  const eaePrk = await labeledExtract(KEM_SUITE, new Uint8Array(0), "eae_prk", dh);
  const shared = await labeledExpand(KEM_SUITE, eaePrk, "shared_secret", concatBytes(enc, recipientBytes), 32);
  const pskIdHash = await labeledExtract(HPKE_SUITE, new Uint8Array(0), "psk_id_hash", new Uint8Array(0));
  const infoHash = await labeledExtract(HPKE_SUITE, new Uint8Array(0), "info_hash", BLOCK_INFO);
  const context = concatBytes(Uint8Array.of(0), pskIdHash, infoHash);
  const secret = await labeledExtract(HPKE_SUITE, shared, "secret", new Uint8Array(0));
  const keyBytes = await labeledExpand(HPKE_SUITE, secret, "key", context, 16);
  const baseNonce = await labeledExpand(HPKE_SUITE, secret, "base_nonce", context, 12);
  const key = await crypto.subtle.importKey("raw", keyBytes, { name: "AES-GCM" }, false, ["encrypt"]);
  return { enc, key, baseNonce };
}

async function sealRecord(block, sequence, aad, plain) {
  const nonce = block.baseNonce.slice();
  for (let i = 0, s = sequence; i < 8 && s > 0; ++i, s = Math.floor(s / 256)) nonce[11 - i] ^= s % 256;
  return new Uint8Array(await crypto.subtle.encrypt({ name: "AES-GCM", iv: nonce, additionalData: ascii(aad) },
    block.key, plain));
}

class ModernSealer {
  constructor(pending) {
    this.pending = pending; // () => the core's pending list
    this.blocks = [];       // promises of block contexts, by block number
    this.lines = new Map(); // placeholder line -> sealed line, once known
    this.sealed = 0;        // records sealed so far
  }

  // Seals every record not sealed yet, block by block in order.
  async sealAll() {
    const { blocks, records } = this.pending();
    for (let i = this.blocks.length; i < blocks.length; ++i) this.blocks.push(setupSender(blocks[i].recipient));
    for (; this.sealed < records.length; ++this.sealed) {
      const r = records[this.sealed];
      const block = await this.blocks[r.block];
      this.lines.set(blocks[r.block].placeholder, hexOf(block.enc));
      const sealed = hexOf(await sealRecord(block, r.sequence, r.aad, bytesFromBase64(r.plain)));
      this.lines.set(r.first, sealed.slice(0, sealed.length / 2));
      this.lines.set(r.second, sealed.slice(sealed.length / 2));
    }
    for (let i = 0; i < blocks.length; ++i) {
      if (!this.lines.has(blocks[i].placeholder)) this.lines.set(blocks[i].placeholder, hexOf((await this.blocks[i]).enc));
    }
  }

  hasPending() {
    return this.pending().records.length > 0;
  }

  // Lines with every placeholder replaced by its sealed digits.
  async sealLines(lines) {
    if (!this.hasPending()) return lines;
    await this.sealAll();
    return lines.map((line) => this.lines.get(line) ?? line);
  }

  // The same for the report's bytes (lines ending in CR LF).
  async sealBytes(bytes) {
    if (!this.hasPending()) return bytes;
    await this.sealAll();
    let binary = "";
    for (const b of bytes) binary += String.fromCharCode(b);
    const sealed = binary.split("\r\n").map((line) => this.lines.get(line) ?? line).join("\r\n");
    return Uint8Array.from(sealed, (c) => c.charCodeAt(0));
  }
}
