// Run by Node as a script (node threadfind.js < in > out): one instance on Node's own standard
// streams and current directory; the process ends with the program's exit code.
/* global createThreadfind */
if (typeof module === "object" && typeof require === "function" && require.main === module) {
  createThreadfind({ tfnode: true });
}
