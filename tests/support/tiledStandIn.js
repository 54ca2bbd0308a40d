// Tiled's scripting API stood in, for testing a Tiled extension without Tiled: runs the extension
// with the globals Tiled gives a script, plays the designer's steps a scenario names, and prints
// what the extension asked of Tiled, in order, as JSON.
//   node tiledStandIn.js EXTENSION SCENARIO
// SCENARIO is JSON: "map", the open map's path; "files", paths and their text, the only files
// there are; "checks", the output and status of each command the extension runs, in turn; and
// "steps": "open" (Tiled opens the map), "trigger ID" (an action runs) or "activate N" (the
// designer activates the Nth issue posted, from 0).
"use strict";
const fs = require("fs");
const vm = require("vm");

const [extensionPath, scenarioPath] = process.argv.slice(2);
const scenario = JSON.parse(fs.readFileSync(scenarioPath, "utf8"));
const files = scenario.files || {};
const checks = (scenario.checks || []).slice();
const asked = [];
const callbacks = [];
const actions = {};
const openedHandlers = [];
const tileSize = 16;

const map = {
    isTileMap: true,
    fileName: scenario.map,
    tileWidth: tileSize,
    tileHeight: tileSize,
    modified: false,
    selectedArea: {
        set(rect) { asked.push({ call: "select", rect }); },
        add(rect) { asked.push({ call: "addToSelection", rect }); },
    },
};

function issue(call) {
    return (text, activated) => {
        asked.push({ call, text, activatable: typeof activated === "function" });
        callbacks.push(activated);
    };
}

const tiled = {
    activeAsset: map,
    mapEditor: {
        currentMapView: { centerOn(x, y) { asked.push({ call: "centerOn", x, y }); } },
    },
    log(text) { asked.push({ call: "log", text }); },
    warn: issue("warn"),
    error: issue("error"),
    alert(text) { asked.push({ call: "alert", text }); },
    trigger(id) { asked.push({ call: "trigger", id }); },
    registerAction(id, run) {
        actions[id] = run;
        return {};
    },
    extendMenu() {},
    assetOpened: { connect(handler) { openedHandlers.push(handler); } },
};

class TextFile {
    constructor(path) { this.path = path; }
    readAll() { return files[this.path]; }
    close() {}
}
TextFile.ReadOnly = 1;

class Process {
    start(program, args) {
        const workingDirectory = this.workingDirectory;
        asked.push({ call: "start", program, arguments: args, workingDirectory });
        this.answer = checks.shift();
        return this.answer !== undefined;
    }
    waitForFinished() { return true; }
    readStdOut() { return this.answer.output; }
    readStdErr() { return ""; }
    get exitCode() { return this.answer.status; }
}

const context = {
    tiled,
    TextFile,
    Process,
    File: { exists: (path) => Object.prototype.hasOwnProperty.call(files, path) },
    Qt: { rect: (x, y, width, height) => ({ x, y, width, height }) },
};
vm.runInNewContext(fs.readFileSync(extensionPath, "utf8"), context, { filename: extensionPath });

for (const step of scenario.steps) {
    const [what, argument] = step.split(" ");
    if (what === "open") {
        openedHandlers.forEach((handler) => handler(map));
    } else if (what === "trigger") {
        actions[argument]();
    } else if (what === "activate") {
        callbacks[Number(argument)]();
    } else {
        throw new Error("no such step: " + step);
    }
}
process.stdout.write(JSON.stringify(asked) + "\n");
