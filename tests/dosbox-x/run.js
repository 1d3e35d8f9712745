// Boots DOSBox-X (the emulators package, WebAssembly) headless in node:
//   node run.js FOLDER CONF LOCAL_TIME
// FOLDER's files become drive C; CONF is the dosbox.conf, whose [autoexec]
// mounts C and runs the batch, and the batch's last act is to echo the
// marker below to the console. LOCAL_TIME (hh:mm:ss) is where the guest's
// clock starts: the guest reads the host's Date, which runs on from that
// time of day. When the marker shows, every file of drive C is written
// back into FOLDER (the file tree is read only then: reading it while the
// batch runs can bring the emulator down).
// Exit codes: 0 done, 1 the batch never finished, 3 the emulator itself
// faulted (its WebAssembly fails now and then, at random, while a guest
// program writes a file; the caller may boot again), 77 no emulators
// package.
"use strict";
const fs = require("fs");
const path = require("path");

const [folder, confFile, localTime] = process.argv.slice(2);
const kDoneMarker = "HOURGATE-BATCH-FINISHED";
let packageDir;
try {
  packageDir = path.dirname(require.resolve("emulators/package.json", { paths: [__dirname] }));
} catch {
  console.log("SKIP: the emulators package is not installed (npm ci --prefix tests/dosbox-x)");
  process.exit(77);
}

// The clock: the process runs in UTC, and Date starts at today's
// LOCAL_TIME and runs on as the real clock does.
process.env.TZ = "UTC";
const [hour, minute, second] = localTime.split(":").map(Number);
const RealDate = Date;
const realStart = RealDate.now();
const today = new RealDate(realStart);
const wanted = RealDate.UTC(today.getUTCFullYear(), today.getUTCMonth(), today.getUTCDate(),
                            hour, minute, second);
const offset = wanted - realStart;
class GuestDate extends RealDate {
  constructor(...args) {
    if (args.length === 0) super(RealDate.now() + offset);
    else super(...args);
  }
  static now() { return RealDate.now() + offset; }
}
global.Date = GuestDate;

// What the guest showed on its console, for the report of a failure.
let output = "";

// A fault inside the emulator is reported in a few lines, not as its
// source, with the end of what the guest showed.
process.on("uncaughtException", (error) => {
  const where = error && error.stack ? error.stack.split("\n").slice(0, 4).join(" | ") : error;
  console.log("DOSBox-X failed:", where, "\nafter the guest showed:", JSON.stringify(output.slice(-400)));
  process.exit(3);
});

require(path.join(packageDir, "dist", "emulators.js"));
const emulators = global.emulators;
emulators.pathPrefix = path.join(packageDir, "dist") + path.sep;

function filesOf(dir, prefix = "") {
  const entries = [];
  for (const name of fs.readdirSync(dir)) {
    const full = path.join(dir, name);
    if (fs.statSync(full).isDirectory()) entries.push(...filesOf(full, prefix + name + "/"));
    else entries.push({ path: prefix + name, contents: new Uint8Array(fs.readFileSync(full)) });
  }
  return entries;
}

function namesOf(node, prefix = "") {
  const names = [];
  for (const child of node.nodes || []) {
    if (child.name === ".jsdos") continue;
    if (child.nodes) names.push(...namesOf(child, prefix + child.name + "/"));
    else names.push(prefix + child.name);
  }
  return names;
}

(async () => {
  const conf = fs.readFileSync(confFile, "utf8");
  const ci = await emulators.dosboxXNode([
    { dosboxConf: conf, jsdosConf: { version: "8" } }, ...filesOf(folder)]);
  // The batch's last line echoes the marker to the console; the file tree
  // is only read once the batch is done.
  const finished = new Promise((resolve) => {
    ci.events().onStdout((text) => {
      output += text;
      if (output.includes(kDoneMarker)) resolve(true);
    });
  });
  const timeout = new Promise((resolve) => setTimeout(() => resolve(false), 180000));
  const done = await Promise.race([finished, timeout]);
  const names = done ? namesOf(await ci.fsTree()) : [];
  for (const name of names) {
    const target = path.join(folder, ...name.split("/"));
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, await ci.fsReadFile(name));
  }
  await ci.exit();
  if (!done) console.log("the batch did not finish within 180 s");
  process.exit(done ? 0 : 1);
})().catch((error) => {
  console.log("DOSBox-X failed:", error);
  process.exit(1);
});
