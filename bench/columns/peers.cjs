// DuckDB and Polars as a worker of bench/columns.py: the same commands and
// answers as bench/columns_driver.cpp (see there), one a line.
//
//   node peers.cjs THREADS   with NODE_PATH at the node_modules npm filled
//
// DuckDB keeps each result in a table (strftime / strptime over a
// table of DATE or VARCHAR, as a query writes its result); Polars makes a
// Series (dt.strftime / str.strptime). Their ddMMMyyyy texts are upper-cased,
// as calfmt writes them. Polars takes its threads from POLARS_MAX_THREADS,
// which bench/columns.py sets for this process.
"use strict";

const fs = require("fs");
const readline = require("readline");
const { DuckDBInstance } = require("@duckdb/node-api");
const pl = require("nodejs-polars");

const threads = Number(process.argv[2] || "1");

const DUCKDB = {
  dmy: "strftime(d, '%d/%m/%Y')",
  iso: "strftime(d, '%Y-%m-%d')",
  mon: "upper(strftime(d, '%d%b%Y'))",
  wkd: "strftime(d, '%A, %B %-d, %Y')",
  pdmy: "strptime(t, '%d/%m/%Y')::DATE",
  pmon: "strptime(t, '%d%b%Y')::DATE",
};
const TEXTS = { pdmy: "dmy", pmon: "mon" };

const POLARS = {
  dmy: (c) => c.days.dt.strftime("%d/%m/%Y"),
  iso: (c) => c.days.dt.strftime("%Y-%m-%d"),
  mon: (c) => c.days.dt.strftime("%d%b%Y").str.toUpperCase(),
  wkd: (c) => c.days.dt.strftime("%A, %B %-d, %Y"),
  pdmy: (c) => c.dmy.str.strptime(pl.Date, "%d/%m/%Y"),
  pmon: (c) => c.mon.str.strptime(pl.Date, "%d%b%Y"),
};

let connection = null;
const column = {};

async function load(dir, n) {
  if (connection === null) {
    const instance = await DuckDBInstance.create(":memory:", { threads: String(threads) });
    connection = await instance.connect();
  }
  const iso = `${dir}/iso.${n}.txt`;
  await connection.run(`CREATE OR REPLACE TABLE dates AS SELECT d FROM read_csv('${iso}', header = false,
    auto_detect = false, columns = {'d': 'DATE'})`);
  for (const name of ["dmy", "mon"]) {
    await connection.run(`CREATE OR REPLACE TABLE ${name} AS SELECT t FROM read_csv('${dir}/${name}.${n}.txt',
      header = false, auto_detect = false, columns = {'t': 'VARCHAR'})`);
  }
  const counted = await connection.runAndReadAll("SELECT count(*) FROM dates");
  if (Number(counted.getColumns()[0][0]) !== n) throw new Error(`DuckDB read ${counted.getColumns()[0][0]} dates`);
  const raw = fs.readFileSync(`${dir}/days.${n}.i32`);
  const days = new Int32Array(raw.buffer, raw.byteOffset, raw.length / 4);
  column.days = pl.Series("d", days).cast(pl.Date);
  for (const name of ["dmy", "mon"]) {
    const lines = fs.readFileSync(`${dir}/${name}.${n}.txt`, "latin1").split("\n");
    lines.pop(); // after the last line end
    column[name] = pl.Series("t", lines, pl.Utf8);
  }
  column.n = n;
}

function duckdbQuery(what) {
  const source = TEXTS[what] || "dates";
  return `CREATE OR REPLACE TABLE peer_out AS SELECT ${DUCKDB[what]} AS r FROM ${source}`;
}

async function run(engine, what) {
  if (engine === "duckdb") {
    if (!(what in DUCKDB)) throw new Error(`no case ${what}`);
    await connection.run(duckdbQuery(what));
    return null;
  }
  if (engine === "polars") {
    if (!(what in POLARS)) throw new Error(`no case ${what}`);
    return POLARS[what](column);
  }
  throw new Error(`no engine ${engine}`);
}

async function results(engine, what, result, step) {
  const parsed = what.startsWith("p");
  if (engine === "duckdb") {
    const shown = parsed ? "strftime(r, '%Y-%m-%d')" : "r";
    const reader = await connection.runAndReadAll(`SELECT ${shown} FROM peer_out WHERE rowid % ${step} = 0 ORDER BY rowid`);
    return reader.getColumns()[0];
  }
  const every = step > 1 ? result.gatherEvery(step) : result;
  return (parsed ? every.dt.strftime("%Y-%m-%d") : every).toArray();
}

async function drop(engine) {
  if (engine === "duckdb") await connection.run("DROP TABLE IF EXISTS peer_out");
}

async function command(line) {
  const words = line.trim().split(/\s+/);
  switch (words[0]) {
    case "load":
      await load(words[1], Number(words[2]));
      return "ok";
    case "check":
    case "time": {
      const [engine, what] = words[1].split(":");
      if (Number(words[2]) !== threads) throw new Error(`this worker runs ${threads} threads, not ${words[2]}`);
      await drop(engine);
      const start = process.hrtime.bigint();
      const result = await run(engine, what);
      const ns = process.hrtime.bigint() - start;
      if (words[0] === "time") {
        await drop(engine);
        return `ns ${ns}`;
      }
      const values = await results(engine, what, result, Number(words[3]));
      fs.writeFileSync(words[4], values.map((v) => `${v}\n`).join(""));
      await drop(engine);
      return "ok";
    }
    default:
      throw new Error(`no command ${words[0]}`);
  }
}

async function main() {
  const lines = readline.createInterface({ input: process.stdin, terminal: false });
  for await (const line of lines) {
    if (line.trim() === "quit") break;
    let answer;
    try {
      answer = await command(line);
    } catch (e) {
      answer = `error ${String(e && e.message ? e.message : e).replace(/\s+/g, " ")}`;
    }
    process.stdout.write(`${answer}\n`);
  }
  process.exit(0);
}

main();
