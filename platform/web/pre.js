// The instance's standard streams and folders, set up before the C library starts. Given a
// page's terminal (Module.tfterm, whose contract web/termline.js writes down): the streams are
// that terminal, a table of the user's own (Module.tftable, bytes) lies in the current
// directory, and the end of the program is told to the terminal. Run by Node as a script
// (Module.tfnode): the streams are Node's own descriptors 0, 1 and 2, byte for byte, and the
// current directory is Node's.

/* global Module, FS, NODEFS, addOnPreMain */
(function () {
  "use strict";
  const term = Module["tfterm"];
  const prerun = [].concat(Module["preRun"] || []);
  Module["preRun"] = prerun;

  if (term) {
    Module["stdin"] = function () {
      const b = term.input();
      return b === undefined ? null : b;
    };
    Module["stdout"] = function (b) {
      term.output(b);
    };
    Module["stderr"] = Module["stdout"];
    Module["onExit"] = function (code) {
      term.exit(code);
    };
    // The program's end unwinds its stack with a thrown ExitStatus, never by ending the process
    // that holds the page (Node, in the page's tests).
    Module["quit"] = function (status, toThrow) {
      throw toThrow;
    };
    prerun.push(function () {
      // A folder apart from the program's own, as a user's working folder is.
      FS.chdir("/home/web_user");
      const table = Module["tftable"];
      if (table) FS.writeFile("BOLTSPEC.DAT", new Uint8Array(table));
    });
    return;
  }
  if (!Module["tfnode"]) return;

  const fs = require("fs");
  // Output waits here until this much is gathered or the program is about to wait for input:
  // a write call per few kilobytes, every prompt out before a read that may block.
  const OUTBUF = 4096;
  const outs = [null, { fd: 1, buf: Buffer.alloc(OUTBUF), len: 0 },
                { fd: 2, buf: Buffer.alloc(OUTBUF), len: 0 }];

  function flush(o) {
    let done = 0;
    while (done < o.len) {
      try {
        done += fs.writeSync(o.fd, o.buf, done, o.len - done);
      } catch (e) {
        if (e.code === "EAGAIN") continue; // a non-blocking pipe that is full for now
        o.len = 0;
        throw new FS.ErrnoError(29); // EIO, as a failed write(2) on a closed pipe gives
      }
    }
    o.len = 0;
  }

  function flushall() {
    flush(outs[1]);
    flush(outs[2]);
  }

  function writer(o) {
    return function (stream, buffer, offset, length) {
      for (let i = 0; i < length;) {
        const n = Math.min(length - i, OUTBUF - o.len);
        o.buf.set(buffer.subarray(offset + i, offset + i + n), o.len);
        o.len += n;
        i += n;
        if (o.len === OUTBUF) flush(o);
      }
      return length;
    };
  }

  // Input is read from descriptor 0 in large blocks and handed to the C library's reads from
  // here. The output goes first whenever a block is read, as the read may wait for someone
  // who reads the prompt.
  const INBUF = 65536;
  const inbuf = Buffer.alloc(INBUF);
  let inpos = 0;
  let inlen = 0;

  function reader(stream, buffer, offset, length) {
    if (inpos === inlen) {
      flushall();
      inpos = 0;
      inlen = 0;
      for (;;) {
        try {
          inlen = fs.readSync(0, inbuf, 0, INBUF, null);
          break;
        } catch (e) {
          if (e.code === "EOF") break;
          if (e.code === "EAGAIN") continue; // descriptor 0 left non-blocking by whoever made it
          throw new FS.ErrnoError(29);
        }
      }
      if (inlen === 0) return 0; // the end of input, met again by every later read
    }
    const n = Math.min(length, inlen - inpos);
    buffer.set(inbuf.subarray(inpos, inpos + n), offset);
    inpos += n;
    return n;
  }

  // Devices of their own, not the default terminal device, so that the C library sees pipes
  // (fully buffered output) as it would on POSIX; their reads and writes are replaced below.
  Module["stdin"] = function () { return null; };
  Module["stdout"] = function () {};
  Module["stderr"] = function () {};
  Module["onExit"] = flushall;
  prerun.push(function () {
    FS.mkdir("/cwd");
    FS.mount(NODEFS, { root: process.cwd() }, "/cwd");
    FS.chdir("/cwd");
    addOnPreMain(function () {
      const ops = [{ read: reader }, { write: writer(outs[1]) }, { write: writer(outs[2]) }];
      for (let fd = 0; fd < 3; ++fd) {
        const s = FS.getStream(fd);
        s.stream_ops = Object.assign({}, s.stream_ops, ops[fd]);
      }
    });
  });
})();
