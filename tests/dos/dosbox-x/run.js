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
// failed, 77 no emulators package. The emulator's WebAssembly fails now
// and then, at random and more often on a busy machine, in its own DOS
// code (DOS_CloseFile as a program ends, after many writes to a
// redirected file; a program of a few bytes that makes 250 writes of 20
// bytes brings it down too, and under node --no-liftoff every time):
// whatever it throws, from the wasm or from the package's own code,
// wherever it surfaces (an uncaught exception, a rejected promise, the
// emulator's own "Backend crashed" report or its ending by itself before
// the batch did), is exit 3, which the caller boots again and never reads
// as an answer.
"use strict";
const fs = require("fs");
const path = require("path");

const [folder, confFile, localTime] = process.argv.slice(2);
const kDoneMarker = "HOURGATE-BATCH-FINISHED";
let packageDir;
try {
  packageDir = path.dirname(require.resolve("emulators/package.json", { paths: [__dirname] }));
} catch {
  console.log("SKIP: the emulators package is not installed (npm ci --prefix tests/dos/dosbox-x)");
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

// Whether an error is the emulator's own: a WebAssembly trap, or thrown
// from its wasm or the package's code.
function isEmulatorFault(error) {
  if (error instanceof WebAssembly.RuntimeError) return true;
  const stack = String((error && error.stack) || error);
  return /RuntimeError|wasm:\/\/|wasm-function|node_modules[\\/]emulators[\\/]/.test(stack);
}

// Ends the run: the emulator's own failure with 3, any other with 1, each
// reported in a few lines, with the end of what the guest showed.
function failed(error) {
  const fault = isEmulatorFault(error);
  const where = error && error.stack ? error.stack.split("\n").slice(0, 4).join(" | ") : error;
  console.log(fault ? "DOSBox-X failed:" : "the run failed:", where,
              "\nafter the guest showed:", JSON.stringify(output.slice(-400)));
  process.exit(fault ? 3 : 1);
}
process.on("uncaughtException", failed);
process.on("unhandledRejection", failed);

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
  // The emulator's own report of its crash, and its ending before it was
  // told to: its failure, not the batch's.
  let told = false;
  ci.events().onMessage((type, ...args) => {
    const text = args.map(String).join(" ");
    if (type === "error" && /crashed|RuntimeError|abort/i.test(text)) {
      failed(new WebAssembly.RuntimeError("the emulator reported: " + text));
    }
  });
  ci.events().onExit(() => {
    if (!told) failed(new WebAssembly.RuntimeError("the emulator ended by itself"));
  });
  const timeout = new Promise((resolve) => setTimeout(() => resolve(false), 180000));
  const done = await Promise.race([finished, timeout]);
  const names = done ? namesOf(await ci.fsTree()) : [];
  for (const name of names) {
    const target = path.join(folder, ...name.split("/"));
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, await ci.fsReadFile(name));
  }
  told = true;
  await ci.exit();
  if (!done) console.log("the batch did not finish within 180 s");
  process.exit(done ? 0 : 1);
})().catch(failed);
