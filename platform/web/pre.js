// The instance's standard streams and folders, set up before the C library starts. Given a
// page's terminal (Module.tfterm, whose contract web/termline.js writes down): the streams are
// that terminal, a table of the user's own (Module.tftable, bytes) lies in the current
// directory, or the current directory is a shipped table's folder (Module.tftable, its name),
// and the end of the program is told to the terminal. Run by Node as a script
// (Module.tfnode): the streams are Node's own descriptors 0, 1 and 2, byte for byte, and the
// current directory is Node's.

/* global Module, FS, NODEFS, addOnPreMain, ExitStatus */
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
    // The program's end, all of it here: its exit code goes to the terminal, and its stack is
    // unwound with the thrown ExitStatus, never by ending the process that holds the page (Node,
    // in the page's tests). Where the end comes after a key or a line, the throw comes out of
    // the wait's wakeup (console_web.cpp's waitbyte hands its wakeup to tfwake): it is caught
    // there, so that it ends nowhere as an unhandled rejection, on the page or in its worker.
    Module["onExit"] = function (code) {
      term.exit(code);
    };
    Module["quit"] = function (status, toThrow) {
      throw toThrow;
    };
    Module["tfwake"] = function (wakeup, b) {
      try {
        wakeup(b);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    };
    prerun.push(function () {
      const table = Module["tftable"];
      // A shipped table beside the standard one is read as threadfind reads it once
      // installed: run in its folder, in the program's own (web.cmake's THREADFIND_WEB_EXEDIR),
      // which holds its file once the embedded files are made, just before main.
      if (typeof table === "string") {
        return addOnPreMain(function () {
          FS.chdir("/threadfind/" + table);
        });
      }
      // A folder apart from the program's own, as a user's working folder is.
      FS.chdir("/home/web_user");
      if (table) FS.writeFile("BOLTSPEC.DAT", new Uint8Array(table));
    });
    return;
  }
  if (!Module["tfnode"]) return;

  const fs = require("fs");
  // Every write of the C library's stream buffers goes out at once, as write(2) does on POSIX:
  // the stdout stream is fully buffered (a pipe's or a file's), and a failed write reaches the
  // C library at the write or the fflush that met it. err: the errno of the stream's first
  // failed write, 0 while none has failed; every later write fails with it too, so the
  // program's check of standard output ends it as on POSIX (exit code 2 and the error's name).
  const outs = [null, { fd: 1, err: 0 }, { fd: 2, err: 0 }];

  // The C library's number for a Node error; EIO for one it has no number for.
  function errnoof(e) {
    return NODEFS.convertNodeCode(e) || 29;
  }

  function writer(o) {
    return function (stream, buffer, offset, length) {
      let done = 0;
      while (done < length && o.err === 0) {
        try {
          done += fs.writeSync(o.fd, buffer, offset + done, length - done);
        } catch (e) {
          if (e.code === "EAGAIN") continue; // a non-blocking pipe that is full for now
          o.err = errnoof(e);
        }
      }
      if (o.err !== 0) throw new FS.ErrnoError(o.err);
      return length;
    };
  }

  // Node puts /dev/null, opened for reading and writing, in place of a standard descriptor
  // that was closed when it started (a shell's redirect opens it for writing only). For the
  // program that is a closed standard output, as the C library would have found it.
  function closedatstart(fd) {
    try {
      const info = fs.readFileSync("/proc/self/fdinfo/" + fd, "latin1");
      const flags = /^flags:\s*([0-7]+)$/m.exec(info);
      const st = fs.fstatSync(fd);
      return flags !== null && (parseInt(flags[1], 8) & 3) === 2 && st.isCharacterDevice() &&
             st.rdev === fs.statSync("/dev/null").rdev;
    } catch (e) {
      return false; // no /proc: the descriptor is taken as it is
    }
  }

  // Input is read from descriptor 0 in blocks and handed to the C library's reads from here;
  // a block of a few kilobytes, as the C library on POSIX reads a pipe or a file, so that a
  // program that ends early leaves the rest of its input unread. The C library writes out its
  // output before a read that may wait (platform/console_web.cpp's inputwaits).
  const INBUF = 4096;
  const inbuf = Buffer.alloc(INBUF);
  let inpos = 0;
  let inlen = 0;

  function reader(stream, buffer, offset, length) {
    if (inpos === inlen) {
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

  // Devices of their own, not the default terminal device, so that the C library sees no
  // terminal, as with pipes on POSIX; their reads and writes are replaced below.
  Module["stdin"] = function () { return null; };
  Module["stdout"] = function () {};
  Module["stderr"] = function () {};
  prerun.push(function () {
    FS.mkdir("/cwd");
    FS.mount(NODEFS, { root: process.cwd() }, "/cwd");
    FS.chdir("/cwd");
    if (closedatstart(1)) outs[1].err = errnoof({ code: "EBADF" });
    addOnPreMain(function () {
      const ops = [{ read: reader }, { write: writer(outs[1]) }, { write: writer(outs[2]) }];
      for (let fd = 0; fd < 3; ++fd) {
        const s = FS.getStream(fd);
        s.stream_ops = Object.assign({}, s.stream_ops, ops[fd]);
      }
    });
  });
})();
